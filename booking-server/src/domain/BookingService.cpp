/*
 * Puts the customer's rules in front of the store. A stretch of a trip is the pair of its stops
 * for the origin and destination stations. Seat lists, bookings and fares are all computed on that
 * stretch, while conflicting bookings are left to the store. Calendar dates are turned into UTC
 * instants through a timetable read from the store on each call.
 */
#include "domain/BookingService.h"

#include <string>

#include "domain/Errors.h"
#include "domain/Rules.h"
#include "store/Store.h"

namespace ferrovo::domain {

namespace {

struct Stretch {
  const TripStop* from;
  const TripStop* to;
  // Stop distances are measured from a common point, so the difference is the stretch length:
  // stops at 120 km and 345 km give a 225 km fare.
  int distanceKm() const { return to->distanceKm - from->distanceKm; }
};

// A linear search that returns the first stop at the station, or null when the trip does not call
// there.
const TripStop* stopAt(const Trip& trip, Id stationId) {
  for (const TripStop& stop : trip.stops)
    if (stop.station.id == stationId) return &stop;
  return nullptr;
}

Stretch stretchOf(const Trip& trip, Id from, Id to) {
  const TripStop* a = stopAt(trip, from);
  const TripStop* b = stopAt(trip, to);
  if (a == nullptr)
    badRequest("Station " + std::to_string(from) + " is not a stop of trip " + trip.code);
  if (b == nullptr)
    badRequest("Station " + std::to_string(to) + " is not a stop of trip " + trip.code);
  // Equal orders cannot pass, so origin and destination are always distinct stops with the origin
  // first.
  if (a->stopOrder >= b->stopOrder)
    badRequest("The origin must come before the destination on trip " + trip.code);
  return Stretch{a, b};
}

}  // namespace

Timetable BookingService::timetable() { return Timetable::fromStore(store_); }

std::vector<Trip> BookingService::searchTrips(Id from, Id to, std::optional<Date> date) {
  if (from == to) badRequest("Origin and destination must be different");
  existing(store_.findStation(from), "Station", from);
  existing(store_.findStation(to), "Station", to);
  // With a date, the window runs from the start of that local day to exactly one day later.
  // Without one, every instant matches.
  Instant begin = date ? timetable().startOf(*date) : Instant::min();
  Instant end = date ? begin + std::chrono::days{1} : Instant::max();
  return store_.searchTrips(from, to, begin, end);
}

SeatOffer BookingService::seats(Id tripId, Id from, Id to) {
  Trip trip = existing(store_.findTrip(tripId), "Trip", tripId);
  Stretch stretch = stretchOf(trip, from, to);
  return SeatOffer{store_.seatsForStretch(tripId, stretch.from->stopOrder, stretch.to->stopOrder),
                   fareCents(stretch.distanceKm())};
}

Ticket BookingService::book(Id userId, Id tripId, Id seatId, Id from, Id to) {
  Trip trip = existing(store_.findTrip(tripId), "Trip", tripId);
  Stretch stretch = stretchOf(trip, from, to);
  // The same instant is used for the "already left" test and as the booking time.
  Instant now = currentInstant();
  // The test applies only when the origin stop has a departure time. Equal to now already counts
  // as left.
  if (stretch.from->departure && *stretch.from->departure <= now)
    conflict("Trip " + trip.code + " has already left " + stretch.from->station.name);
  // The stop orders and fare are fixed here and sent with the request. The store then decides
  // whether the seat is still free on that stretch.
  NewTicket ticket{userId,
                   tripId,
                   seatId,
                   from,
                   to,
                   stretch.from->stopOrder,
                   stretch.to->stopOrder,
                   fareCents(stretch.distanceKm()),
                   now};
  return store_.bookTicket(ticket);
}

Ticket BookingService::cancel(Id userId, Id ticketId) {
  // The cancel time is taken here; the ownership and state checks are left to the store.
  return store_.cancelTicket(ticketId, userId, currentInstant());
}

std::vector<Ticket> BookingService::ticketsOf(Id userId) { return store_.ticketsOfUser(userId); }

std::vector<RevenueLine> BookingService::revenue(Date first, Date last) {
  if (last < first) badRequest("endDate must not be before startDate");
  Timetable local = timetable();
  std::vector<RevenueLine> lines;
  for (const RevenueRow& row :
       store_.trainRevenue(local.startOf(first), local.startOf(last + std::chrono::days{1}))) {
    // Occupancy is derived from seat-kilometres sold against seat-kilometres offered.
    lines.push_back(RevenueLine{row.train, row.ticketsSold, row.revenueCents,
                                occupancyPercent(row.seatKmSold, row.seatKmOffered)});
  }
  return lines;
}

}  // namespace ferrovo::domain
