#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Records.h"

namespace ferrovo::store {

using domain::Id;
using domain::Instant;

// The database cannot be reached, or the connection broke at a moment when the outcome of the
// request cannot be known. The HTTP layer answers 503; the next request tries again.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Everything the service keeps. Each call is atomic on its own; calls that check and then write
// (booking, deleting a record others depend on) do both in one transaction. Refusals are thrown as
// domain::DomainError (NotFound, Conflict) with a message for the caller. Implementations are
// safe to call from many threads at once.
class Store {
 public:
  virtual ~Store() = default;

  // Settings: small named texts (e.g. the timetable's UTC offset).
  virtual std::optional<std::string> setting(const std::string& name) = 0;
  virtual void putSetting(const std::string& name, const std::string& value) = 0;

  // Stations. `foldedQuery` is already case-folded and trimmed; empty lists all.
  virtual std::vector<domain::Station> listStations(std::string_view foldedQuery) = 0;
  virtual std::optional<domain::Station> findStation(Id id) = 0;
  virtual domain::Station createStation(const domain::StationInput& input) = 0;
  virtual domain::Station updateStation(Id id, const domain::StationInput& input) = 0;
  virtual void deleteStation(Id id) = 0;  // Conflict while on a route or a trip

  // Trains with their coaches, seats and route.
  virtual std::vector<domain::Train> listTrains() = 0;
  virtual std::optional<domain::Train> findTrain(Id id) = 0;
  virtual domain::Train createTrain(const domain::TrainInput& input) = 0;
  // Conflict when coaches or route are given while the train has trips.
  virtual domain::Train updateTrain(Id id, const domain::TrainInput& input) = 0;
  virtual void deleteTrain(Id id) = 0;  // Conflict while it has trips

  // Trips with their stops, in departure order.
  virtual std::vector<domain::Trip> listTrips() = 0;
  virtual std::optional<domain::Trip> findTrip(Id id) = 0;
  // Trips stopping at `fromStation` before `toStation` whose departure from `fromStation` lies in
  // [departsFrom, departsBefore).
  virtual std::vector<domain::Trip> searchTrips(Id fromStation, Id toStation, Instant departsFrom,
                                                Instant departsBefore) = 0;
  // Stops come from the train's route; Conflict when the train has none.
  virtual domain::Trip createTrip(const domain::TripInput& input) = 0;
  // A new departure shifts the stops; a new train is refused while the trip has tickets.
  virtual domain::Trip updateTrip(Id id, const domain::TripInput& input) = 0;
  virtual void deleteTrip(Id id) = 0;  // Conflict while it has tickets

  // Every seat of the trip's train, each marked available unless a booked ticket on that seat
  // overlaps the half-open stretch [fromStop, toStop).
  virtual std::vector<domain::SeatState> seatsForStretch(Id tripId, int fromStop, int toStop) = 0;
  // Checks the seat is free over the stretch and writes the ticket in one transaction.
  // NotFound when the seat is not on the trip's train; Conflict when the seat is taken.
  virtual domain::Ticket bookTicket(const domain::NewTicket& ticket) = 0;
  // NotFound unless the ticket exists and belongs to `userId`; Conflict when already canceled.
  virtual domain::Ticket cancelTicket(Id ticketId, Id userId, Instant at) = 0;
  virtual std::vector<domain::Ticket> ticketsOfUser(Id userId) = 0;  // newest first

  // Users. Conflict on a duplicate e-mail address.
  virtual std::vector<domain::User> listUsers() = 0;
  virtual std::optional<domain::User> findUser(Id id) = 0;
  virtual std::optional<domain::Credentials> findCredentials(std::string_view email) = 0;
  virtual domain::User createUser(const domain::UserInput& input, const std::string& passwordHash,
                                  Instant createdAt) = 0;
  // A new password hash, when given, also ends every session of the user but `keepSession`.
  virtual domain::User updateUser(Id id, const domain::UserInput& input,
                                  const std::optional<std::string>& passwordHash,
                                  const std::string& keepSession) = 0;
  virtual void deleteUser(Id id) = 0;  // Conflict while the user has tickets

  // Sessions are known by the SHA-256 of their bearer token.
  virtual void createSession(const std::string& tokenHash, Id userId, Instant createdAt,
                             Instant expiresAt) = 0;
  virtual std::optional<domain::User> userForSession(const std::string& tokenHash, Instant now) = 0;

  // One row per train over trips departing in [departsFrom, departsBefore), counting booked
  // tickets only.
  virtual std::vector<domain::RevenueRow> trainRevenue(Instant departsFrom,
                                                       Instant departsBefore) = 0;
};

}  // namespace ferrovo::store
