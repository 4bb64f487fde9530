#pragma once

#include <cstdint>
#include <vector>

#include "domain/Records.h"

namespace ferrovo::domain {

// The price of one ticket for a stretch: a base fare of 200 cents plus 3.5 cents per km,
// rounded to the nearest 10 cents (halves up). The seat does not change it.
std::int64_t fareCents(int distanceKm);

// Seat-km sold as a percentage of seat-km offered, to two decimals; 0 when nothing was offered.
double occupancyPercent(std::int64_t seatKmSold, std::int64_t seatKmOffered);

// A trip's stops: its train's route laid from the departure instant.
std::vector<TripStop> stopsFromRoute(const std::vector<RouteStop>& route, Instant departure);

// Refuses a route that cannot be travelled: fewer than two stops, a station twice, distances that
// do not start at 0 and grow, or times that run backwards.
void checkRoute(const std::vector<RouteStopSpec>& route);

// Refuses coaches without a code or a seat type, or with 0 or more than 200 seats.
void checkCoaches(const std::vector<CoachSpec>& coaches);

// The coaches a train gets when it is created without any.
std::vector<CoachSpec> defaultCoaches();

}  // namespace ferrovo::domain
