#pragma once

#include "domain/Records.h"

// The record types by their short names, for the code that reads and writes them.
namespace ferrovo::store {

using domain::Coach;
using domain::CoachSpec;
using domain::Credentials;
using domain::RevenueRow;
using domain::RouteStop;
using domain::RouteStopSpec;
using domain::SeatState;
using domain::Station;
using domain::StationInput;
using domain::Ticket;
using domain::Train;
using domain::TrainInput;
using domain::Trip;
using domain::TripInput;
using domain::TripStop;
using domain::User;
using domain::UserInput;

}  // namespace ferrovo::store
