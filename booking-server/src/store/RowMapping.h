/*
 * Turns one result row into a domain record by fixed column positions, so each mapper must stay in
 * step with the SELECT text it is paired with in Queries.h. The *RefAt helpers read three
 * consecutive columns from a given index and are reused by the larger mappers, which is why the
 * texts list every station or train as id, code, name side by side. TripCollector takes all trip
 * rows first and the stop rows after; a stop whose trip id was never added makes position_.at
 * throw std::out_of_range.
 */
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/Records.h"
#include "store/Seconds.h"

// Records from result rows, by column index as the texts in Queries.h select them. `Row` is
// either backend's row: anything with integer(), optionalInteger() and text() readers.
namespace ferrovo::store {

template <class Row>
domain::StationRef stationRefAt(const Row& r, int column) {
  // Reads id, code and name at column, column + 1 and column + 2; ticketAt passes 12 and 15, so
  // the from-station fills 12 to 14 and the to-station 15 to 17.
  return domain::StationRef{r.integer(column), r.text(column + 1), r.text(column + 2)};
}

template <class Row>
domain::TrainRef trainRefAt(const Row& r, int column) {
  return domain::TrainRef{r.integer(column), r.text(column + 1), r.text(column + 2)};
}

template <class Row>
domain::Station stationAt(const Row& r) {
  return domain::Station{r.integer(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)};
}

template <class Row>
domain::Coach coachAt(const Row& r) {
  return domain::Coach{r.integer(0), r.text(1), static_cast<int>(r.integer(2)), r.text(3),
                       static_cast<int>(r.integer(4))};
}

template <class Row>
domain::RouteStop routeStopAt(const Row& r) {
  // The station reference starts at column 4 because kRouteSelect puts the four route numbers
  // first.
  return domain::RouteStop{stationRefAt(r, 4), static_cast<int>(r.integer(0)),
                           static_cast<int>(r.integer(1)), static_cast<int>(r.integer(2)),
                           static_cast<int>(r.integer(3))};
}

// The trip without its stops.
template <class Row>
domain::Trip tripAt(const Row& r) {
  domain::Trip trip;
  trip.id = r.integer(0);
  trip.code = r.text(1);
  trip.departure = fromSeconds(r.integer(2));
  trip.train = trainRefAt(r, 3);
  return trip;
}

template <class Row>
domain::Ticket ticketAt(const Row& r) {
  domain::Ticket t;
  t.id = r.integer(0);
  t.userId = r.integer(1);
  t.status = r.text(2);
  t.priceCents = r.integer(3);
  t.bookedAt = fromSeconds(r.integer(4));
  // A booked ticket has a NULL canceled_at, which the optional overload turns into nullopt instead
  // of an instant at the epoch.
  t.canceledAt = fromSeconds(r.optionalInteger(5));
  t.tripId = r.integer(6);
  t.tripCode = r.text(7);
  t.tripDeparture = fromSeconds(r.integer(8));
  t.train = trainRefAt(r, 9);
  t.fromStation = stationRefAt(r, 12);
  t.toStation = stationRefAt(r, 15);
  // Read as optional because a NULL time cannot go through integer(); in the PostgreSQL Row a NULL
  // reads as empty text, which integer() refuses.
  t.departure = fromSeconds(r.optionalInteger(18));
  t.arrival = fromSeconds(r.optionalInteger(19));
  t.seat = domain::TicketSeat{r.integer(20), r.text(21), r.text(22),
                              r.integer(23), r.text(24), static_cast<int>(r.integer(25))};
  return t;
}

template <class Row>
domain::User userAt(const Row& r) {
  return domain::User{r.integer(0),
                      r.text(1),
                      r.text(2),
                      domain::parseRole(r.text(3)).value_or(domain::Role::Customer),
                      r.text(4),
                      r.text(5),
                      fromSeconds(r.integer(6))};
}

template <class Row>
domain::RevenueRow revenueRowAt(const Row& r) {
  return domain::RevenueRow{trainRefAt(r, 0), r.integer(3), r.integer(4), r.integer(5),
                            r.integer(6)};
}

// Gathers trips in the order their rows come, then attaches their stops, which one further
// query fetches for all of them at once.
class TripCollector {
 public:
  template <class Row>
  void addTrip(const Row& r) {
    domain::Trip trip = tripAt(r);
    // The index by id is needed because the stop rows come ordered by trip id, while the trips may
    // have come in departure order.
    position_[trip.id] = trips_.size();
    ids_.push_back(trip.id);
    trips_.push_back(std::move(trip));
  }

  // Columns as queries::kTripStopSelect.
  template <class Row>
  void addStop(const Row& r) {
    domain::TripStop stop{stationRefAt(r, 5), static_cast<int>(r.integer(1)),
                          fromSeconds(r.optionalInteger(3)), fromSeconds(r.optionalInteger(4)),
                          static_cast<int>(r.integer(2))};
    // Stops arrive ordered by trip id, then stop order, so each trip's stops are appended in stop
    // order.
    trips_[position_.at(r.integer(0))].stops.push_back(std::move(stop));
  }

  bool empty() const { return trips_.empty(); }
  const std::vector<domain::Id>& ids() const { return ids_; }
  // Moves the trips out, so this is the last call; ids_ and position_ still describe the trips
  // that were taken.
  std::vector<domain::Trip> take() { return std::move(trips_); }

 private:
  std::vector<domain::Trip> trips_;
  std::vector<domain::Id> ids_;
  std::unordered_map<domain::Id, std::size_t> position_;
};

}  // namespace ferrovo::store
