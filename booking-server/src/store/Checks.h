#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Errors.h"
#include "domain/Records.h"

// Refusals and small rules both backends apply the same way. The counts and rows they judge come
// from each backend's own queries, run under its own locking.
namespace ferrovo::store {

inline std::string idText(domain::Id id) { return std::to_string(id); }

// "1,2,3": each backend wraps it in its own array syntax.
inline std::string idList(const std::vector<domain::Id>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += idText(ids[i]);
  }
  return text;
}

// Runs a write that may hit a unique index, turning the backend's `UniqueError` for it into a
// Conflict with `message`.
template <class UniqueError, class Write>
auto uniquely(const std::string& message, Write&& write) {
  try {
    return write();
  } catch (const UniqueError& e) {
    if (e.isUniqueViolation()) domain::conflict(message);
    throw;
  }
}

inline std::string codeTaken(std::string_view kind, const std::string& code) {
  return "A " + std::string(kind) + " with code " + code + " already exists";
}

inline constexpr const char* kEmailTaken = "An account with this email already exists";

// Conflict while `count` records still depend on `subject`: "<subject> <lead> <count> <rest>".
inline void refuseWhileUsed(std::int64_t count, const std::string& subject, std::string_view lead,
                            std::string_view rest) {
  if (count > 0)
    domain::conflict(subject + " " + std::string(lead) + " " + std::to_string(count) + " " +
                     std::string(rest));
}

inline void refuseIfOnRoutes(const domain::Station& station, std::int64_t routes) {
  refuseWhileUsed(routes, "Station " + station.code, "is a stop on the route of",
                  "train(s); it cannot be deleted");
}

inline void refuseIfOnTrips(const domain::Station& station, std::int64_t trips) {
  refuseWhileUsed(trips, "Station " + station.code, "is a stop of",
                  "trip(s); it cannot be deleted");
}

// Coaches and route are what the train's trips were built from.
inline void refuseRebuildIfTrips(const domain::Train& train, std::int64_t trips) {
  refuseWhileUsed(trips, "Train " + train.code, "has",
                  "trip(s); its coaches and route cannot change");
}

inline void refuseDeleteIfTrips(const domain::Train& train, std::int64_t trips) {
  refuseWhileUsed(trips, "Train " + train.code, "has", "trip(s); delete them first");
}

inline void refuseNewTrainIfTickets(const domain::Trip& trip, std::int64_t tickets) {
  refuseWhileUsed(tickets, "Trip " + trip.code, "has", "ticket(s); its train cannot change");
}

inline void refuseDeleteIfTickets(const domain::Trip& trip, std::int64_t tickets) {
  refuseWhileUsed(tickets, "Trip " + trip.code, "has", "ticket(s); it cannot be deleted");
}

inline void refuseDeleteIfTickets(const domain::User& user, std::int64_t tickets) {
  refuseWhileUsed(tickets, "User " + user.email, "has", "ticket(s); the account cannot be deleted");
}

// The train's route, refusing a train that has none: a trip needs stops.
inline std::vector<domain::RouteStop> routeForTrip(domain::Train train) {
  if (train.route.empty())
    domain::conflict("Train " + train.code +
                     " has no route yet; give it one before scheduling trips");
  return std::move(train.route);
}

[[noreturn]] inline void seatNotOnTrain(domain::Id seatId) {
  domain::notFound("Seat " + idText(seatId) + " is not on this trip's train");
}

[[noreturn]] inline void stopsChanged() {
  domain::conflict("This trip's stops have changed; please search again");
}

[[noreturn]] inline void seatTaken(const std::string& coachCode, const std::string& seatNumber) {
  domain::conflict("Seat " + seatNumber + " in coach " + coachCode +
                   " is already booked for part of this journey");
}

[[noreturn]] inline void alreadyCanceled(domain::Id ticketId) {
  domain::conflict("Ticket " + idText(ticketId) + " is already canceled");
}

// The first stop has no arrival and the last no departure: each keeps them equal to the other.
struct StopOffsets {
  int arrival;
  int departure;
};

inline StopOffsets stopOffsets(const std::vector<domain::RouteStopSpec>& route, std::size_t i) {
  const domain::RouteStopSpec& stop = route[i];
  return StopOffsets{
      i == 0 ? stop.departureOffsetMinutes : stop.arrivalOffsetMinutes,
      i + 1 == route.size() ? stop.arrivalOffsetMinutes : stop.departureOffsetMinutes};
}

}  // namespace ferrovo::store
