/*
 * Holds the pricing and route rules of the booking domain: fares by distance, seat-km occupancy,
 * laying a route's minute offsets onto a trip's departure instant, and the checks that refuse bad
 * route and coach specifications. The functions share no state. The checks report through
 * badRequest and rely on it not returning, since later lines read route.front() and the previous
 * stop only after the earlier tests pass.
 */
#include "domain/Rules.h"

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "domain/Errors.h"

namespace ferrovo::domain {

std::int64_t fareCents(int distanceKm) {
  // In tenths of a cent: 2000 base plus 35 per km, then rounded to whole 10-cent steps.
  std::int64_t tenthsOfCent = 2000 + 35 * static_cast<std::int64_t>(distanceKm);
  // Adding 50 before dividing by 100 rounds halves up to a whole 100 tenths, and times 10 gives
  // cents: 13 km gives 2455 tenths, then 2505 / 100 = 25, so 250 cents; 100 km gives 5500, then
  // 5550 / 100 = 55, so 550 cents.
  return (tenthsOfCent + 50) / 100 * 10;
}

double occupancyPercent(std::int64_t seatKmSold, std::int64_t seatKmOffered) {
  // Guards the division, so a zero or negative offer yields 0 rather than infinity or NaN.
  if (seatKmOffered <= 0) return 0.0;
  double percent = 100.0 * static_cast<double>(seatKmSold) / static_cast<double>(seatKmOffered);
  // Scaling by 100, rounding and dividing back keeps two decimals: 1 of 3 seat-km gives 33.333...,
  // 3333.33 rounds to 3333, so 33.33.
  return std::round(percent * 100.0) / 100.0;
}

std::vector<TripStop> stopsFromRoute(const std::vector<RouteStop>& route, Instant departure) {
  std::vector<TripStop> stops;
  stops.reserve(route.size());
  for (std::size_t i = 0; i < route.size(); ++i) {
    const RouteStop& r = route[i];
    TripStop stop;
    stop.station = r.station;
    stop.stopOrder = r.stopOrder;
    stop.distanceKm = r.distanceKm;
    // The first stop gets no arrival and the last no departure; other times are the trip's
    // departure plus the route's offsets, so an arrival offset of 90 lands 90 minutes after
    // departure.
    if (i > 0) stop.arrival = departure + std::chrono::minutes{r.arrivalOffsetMinutes};
    if (i + 1 < route.size())
      stop.departure = departure + std::chrono::minutes{r.departureOffsetMinutes};
    stops.push_back(stop);
  }
  return stops;
}

void checkRoute(const std::vector<RouteStopSpec>& route) {
  if (route.size() < 2) badRequest("A route needs at least two stops");
  if (route.size() > 200) badRequest("A route has at most 200 stops");
  if (route.front().distanceKm != 0) badRequest("The first stop of a route must be at 0 km");
  // A trip's departure is its departure from the first stop.
  if (route.front().departureOffsetMinutes != 0)
    badRequest("The first stop's departureOffsetMinutes must be 0");
  std::set<Id> seen;
  for (std::size_t i = 0; i < route.size(); ++i) {
    const RouteStopSpec& stop = route[i];
    // The duplicate test runs before the i == 0 skip, so a station repeated from the first stop is
    // caught too.
    if (!seen.insert(stop.stationId).second)
      badRequest("Station " + std::to_string(stop.stationId) + " appears twice in the route");
    if (i == 0) continue;
    const RouteStopSpec& previous = route[i - 1];
    if (stop.distanceKm <= previous.distanceKm)
      badRequest("Route distances must grow from stop to stop");
    if (stop.distanceKm > 20000) badRequest("A route is at most 20000 km long");
    // Arrival must be strictly after the previous departure, while a stop may depart at its own
    // arrival minute: a departure at 30 followed by an arrival at 30 is refused. The last stop's
    // departure offset is not compared.
    if (stop.arrivalOffsetMinutes <= previous.departureOffsetMinutes ||
        (i + 1 < route.size() && stop.departureOffsetMinutes < stop.arrivalOffsetMinutes))
      badRequest("Route times must run forward from stop to stop");
  }
}

void checkCoaches(const std::vector<CoachSpec>& coaches) {
  // An empty list passes; only the upper bound on the count is checked.
  if (coaches.size() > 50) badRequest("A train has at most 50 coaches");
  std::set<std::string> codes;
  for (const CoachSpec& coach : coaches) {
    if (coach.code.empty()) badRequest("Every coach needs a code");
    if (coach.seatType.empty()) badRequest("Every coach needs a seatType");
    if (coach.seatCount < 1 || coach.seatCount > 200) badRequest("A coach has from 1 to 200 seats");
    if (!codes.insert(coach.code).second) badRequest("Coach code " + coach.code + " appears twice");
  }
}

std::vector<CoachSpec> defaultCoaches() {
  // Four coaches, 198 seats in all.
  return {
      {"1", "Soft seat", 64},
      {"2", "Soft seat", 64},
      {"3", "Hard sleeper", 42},
      {"4", "Soft sleeper", 28},
  };
}

}  // namespace ferrovo::domain
