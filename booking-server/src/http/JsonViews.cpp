/*
 * Turns domain records into JSON for responses, each member in the order written here because Json
 * keeps insertion order. Station and train references share one id/code/name shape through the
 * local helpers, and optional instants are written as null instead of being left out, so every
 * object of a kind carries the same keys. The vector template in the header maps a list through
 * these overloads.
 */
#include "http/JsonViews.h"

namespace ferrovo::http {

namespace {

// A missing instant becomes JSON null so the key stays present; a present one is formatted by
// formatInstant.
Json instantOrNull(const std::optional<domain::Instant>& instant) {
  return instant ? Json(domain::formatInstant(*instant)) : Json(nullptr);
}

// Stations and trains referenced from other records both appear as id, code and name, so clients
// read them alike.
Json refJson(const domain::StationRef& s) {
  return Json{{"id", s.id}, {"code", s.code}, {"name", s.name}};
}

Json refJson(const domain::TrainRef& t) {
  return Json{{"id", t.id}, {"code", t.code}, {"name", t.name}};
}

}  // namespace

Json toJson(const domain::Station& s) {
  return Json{{"id", s.id},       {"code", s.code},       {"name", s.name},
              {"phone", s.phone}, {"address", s.address}, {"description", s.description}};
}

Json toJson(const domain::Train& t) {
  // coachCount and seatCount are derived from the coach list here: coaches of 56 and 42 seats give
  // coachCount 2 and seatCount 98.
  int seats = 0;
  Json coaches = Json::array();
  for (const domain::Coach& c : t.coaches) {
    seats += c.seatCount;
    coaches.push_back(Json{{"id", c.id},
                           {"code", c.code},
                           {"index", c.index},
                           {"seatType", c.seatType},
                           {"seatCount", c.seatCount}});
  }
  // Route stops carry minute offsets from the train's departure, unlike the trip stops below,
  // which carry instants.
  Json route = Json::array();
  for (const domain::RouteStop& r : t.route) {
    route.push_back(Json{{"station", refJson(r.station)},
                         {"stopOrder", r.stopOrder},
                         {"distanceKm", r.distanceKm},
                         {"arrivalOffsetMinutes", r.arrivalOffsetMinutes},
                         {"departureOffsetMinutes", r.departureOffsetMinutes}});
  }
  return Json{{"id", t.id},
              {"code", t.code},
              {"name", t.name},
              {"coachCount", t.coaches.size()},
              {"seatCount", seats},
              {"coaches", std::move(coaches)},
              {"route", std::move(route)}};
}

// trainId repeats train.id at the top level beside the nested reference; departureDate is the full
// formatted instant, not a date alone.
Json toJson(const domain::Trip& t) {
  Json stops = Json::array();
  for (const domain::TripStop& s : t.stops) {
    // Either time of a stop may be absent and is then written as null.
    stops.push_back(Json{{"station", refJson(s.station)},
                         {"stopOrder", s.stopOrder},
                         {"arrivalTime", instantOrNull(s.arrival)},
                         {"departureTime", instantOrNull(s.departure)},
                         {"distanceKm", s.distanceKm}});
  }
  return Json{{"id", t.id},
              {"code", t.code},
              {"trainId", t.train.id},
              {"departureDate", domain::formatInstant(t.departure)},
              {"train", refJson(t.train)},
              {"stations", std::move(stops)}};
}

// Every seat of the offer is listed with its availability, followed by one price for the offer as
// a whole.
Json toJson(const domain::SeatOffer& offer) {
  Json seats = Json::array();
  for (const domain::SeatState& s : offer.seats) {
    seats.push_back(Json{{"seatId", s.seatId},
                         {"coachId", s.coachId},
                         {"coachCode", s.coachCode},
                         {"coachIndex", s.coachIndex},
                         {"seatNumber", s.seatNumber},
                         {"seatType", s.seatType},
                         {"available", s.available}});
  }
  return Json{{"seats", std::move(seats)}, {"priceCents", offer.priceCents}};
}

// The ticket's flat fields are regrouped into nested trip, station and seat objects, the seat
// nesting its coach; canceledAt, departureTime and arrivalTime are null when absent.
Json toJson(const domain::Ticket& t) {
  return Json{{"id", t.id},
              {"status", t.status},
              {"priceCents", t.priceCents},
              {"bookedAt", domain::formatInstant(t.bookedAt)},
              {"canceledAt", instantOrNull(t.canceledAt)},
              {"departureTime", instantOrNull(t.departure)},
              {"arrivalTime", instantOrNull(t.arrival)},
              {"trip", Json{{"id", t.tripId},
                            {"code", t.tripCode},
                            {"departureDate", domain::formatInstant(t.tripDeparture)},
                            {"train", refJson(t.train)}}},
              {"fromStation", refJson(t.fromStation)},
              {"toStation", refJson(t.toStation)},
              {"seat", Json{{"id", t.seat.id},
                            {"number", t.seat.number},
                            {"type", t.seat.type},
                            {"coach", Json{{"id", t.seat.coachId},
                                           {"code", t.seat.coachCode},
                                           {"index", t.seat.coachIndex}}}}}};
}

// The role goes out as the text from roleName, not as the enum value.
Json toJson(const domain::User& u) {
  return Json{{"id", u.id},
              {"email", u.email},
              {"fullName", u.fullName},
              {"role", domain::roleName(u.role)},
              {"phone", u.phone},
              {"address", u.address},
              {"createdAt", domain::formatInstant(u.createdAt)}};
}

// The sign-in reply pairs the token with a reduced user holding only id, email, full name and
// role.
Json toJson(const auth::AuthResult& result) {
  return Json{{"accessToken", result.accessToken},
              {"user", Json{{"id", result.user.id},
                            {"email", result.user.email},
                            {"fullName", result.user.fullName},
                            {"role", domain::roleName(result.user.role)}}}};
}

// The train reference is flattened into three keys; revenueCents is written under priceCents and
// occupancyPercent under occupancyRate.
Json toJson(const domain::RevenueLine& line) {
  return Json{{"trainId", line.train.id},        {"trainCode", line.train.code},
              {"trainName", line.train.name},    {"ticketsSold", line.ticketsSold},
              {"priceCents", line.revenueCents}, {"occupancyRate", line.occupancyPercent}};
}

}  // namespace ferrovo::http
