#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/Records.h"
#include "domain/Timetable.h"

namespace ferrovo::store {
class Store;
}

namespace ferrovo::domain {

struct SeatOffer {
  std::vector<SeatState> seats;
  std::int64_t priceCents = 0;
};

struct RevenueLine {
  TrainRef train;
  std::int64_t ticketsSold = 0;
  std::int64_t revenueCents = 0;
  double occupancyPercent = 0;
};

// The customer's road: find trips, see free seats, book and cancel tickets for a stretch of a
// trip; and the revenue those tickets bring.
class BookingService {
 public:
  explicit BookingService(store::Store& store) : store_(store) {}

  // Trips stopping at `from` and later at `to`; with a date, only those leaving `from` on that
  // local calendar day.
  std::vector<Trip> searchTrips(Id from, Id to, std::optional<Date> date);
  SeatOffer seats(Id tripId, Id from, Id to);
  Ticket book(Id userId, Id tripId, Id seatId, Id from, Id to);
  Ticket cancel(Id userId, Id ticketId);
  std::vector<Ticket> ticketsOf(Id userId);

  // One line per train for trips leaving on the local days first..last, both included.
  std::vector<RevenueLine> revenue(Date first, Date last);

 private:
  // Read from the store on each use, never kept: every instance of the service must date trips
  // alike, whenever it started.
  Timetable timetable();

  store::Store& store_;
};

}  // namespace ferrovo::domain
