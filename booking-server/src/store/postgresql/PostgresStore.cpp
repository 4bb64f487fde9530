/*
 * Implements Store over PostgreSQL. Work is written as lambdas over a pooled connection; read()
 * and write() run them inside transact(), which retries on a new connection or after a deadlock.
 * Rows become records through RowMapping.h, and refusals come from the shared checks in
 * store/Checks.h. Concurrent writers are ordered by row locks: a write that relies on a row holds
 * it FOR KEY SHARE, and an edit that counts a row's dependants first takes it FOR UPDATE, so the
 * count cannot go stale before commit.
 */
#include "store/postgresql/PostgresStore.h"

#include <type_traits>
#include <utility>

#include "domain/Errors.h"
#include "domain/Rules.h"
#include "domain/Text.h"
#include "store/Checks.h"
#include "store/DomainNames.h"
#include "store/Queries.h"
#include "store/RowMapping.h"
#include "store/Seconds.h"
#include "store/postgresql/Migrations.h"

namespace ferrovo::store::postgresql {

using namespace queries;

namespace {

// Tries of one request's work: a connection found broken (and so replaced), a deadlock or a
// serialization failure each cost one.
constexpr int kAttempts = 3;

// An array literal of ids, for `= ANY($1::bigint[])`.
std::string idArray(const std::vector<Id>& ids) { return "{" + idList(ids) + "}"; }

// Expects one row with the number in its first column, which a COUNT query always returns.
std::int64_t countOf(Connection& c, std::string_view sql, Id id) {
  return c.query(sql, id).front().integer(0);
}

template <class Write>
auto uniquely(const std::string& message, Write&& write) {
  // Fixes PgError as the error type for store::uniquely, so calls here pass only the message and
  // the write.
  return store::uniquely<PgError>(message, std::forward<Write>(write));
}

// ---- stations

std::optional<Station> loadStation(Connection& c, Id id) {
  // kStationSelect ends in a space, so the condition can be appended directly.
  auto rows = c.query(std::string(kStationSelect) + "WHERE id = $1", id);
  if (rows.empty()) return std::nullopt;
  return stationAt(rows.front());
}

// ---- trains

std::vector<Coach> loadCoaches(Connection& c, Id trainId) {
  std::vector<Coach> coaches;
  // The train condition has to sit between the FROM and the GROUP BY, which is why the text is
  // built in three parts.
  for (Row r : c.query(
           std::string(kCoachSelect) + "WHERE c.train_id = $1" + std::string(kCoachGroup), trainId))
    coaches.push_back(coachAt(r));
  return coaches;
}

std::vector<RouteStop> loadRoute(Connection& c, Id trainId) {
  std::vector<RouteStop> route;
  for (Row r :
       c.query(std::string(kRouteSelect) + "WHERE r.train_id = $1 ORDER BY r.stop_order", trainId))
    route.push_back(routeStopAt(r));
  return route;
}

// `lock` is appended to the row's SELECT: "FOR UPDATE" before changing what others rely on,
// "FOR KEY SHARE" to keep it from changing under a write that relies on it.
std::optional<Train> loadTrain(Connection& c, Id id, std::string_view lock = "") {
  // "FOR UPDATE" or "FOR KEY SHARE" locks only the train row; the coaches and route read after it
  // are not locked.
  auto rows = c.query(std::string(kTrainSelect) + "WHERE id = $1 " + std::string(lock), id);
  if (rows.empty()) return std::nullopt;
  Row r = rows.front();
  // Coaches and route come from two more queries on the same connection, so inside one transaction
  // they match the train row.
  return Train{r.integer(0), r.text(1), r.text(2), loadCoaches(c, id), loadRoute(c, id)};
}

Train requireTrain(Connection& c, Id id, std::string_view lock = "") {
  return domain::existing(loadTrain(c, id, lock), "Train", id);
}

void replaceCoaches(Connection& c, Id trainId, const std::vector<CoachSpec>& coaches) {
  // Old coaches are deleted, then the given ones are inserted with coach_index counting from 1;
  // three specs get indexes 1, 2 and 3 in the order given.
  c.query("DELETE FROM coaches WHERE train_id = $1", trainId);
  for (std::size_t i = 0; i < coaches.size(); ++i) {
    Id coachId = c.query(
                      "INSERT INTO coaches (train_id, code, coach_index) VALUES ($1, $2, $3)"
                      " RETURNING id",
                      trainId, coaches[i].code, static_cast<int>(i + 1))
                     .front()
                     .integer(0);
    // All the coach's seats in one statement: a long coach is one round trip, not eighty.
    c.query(
        "INSERT INTO seats (coach_id, number, seat_type)"
        " SELECT $1, g.n::text, $3 FROM generate_series(1, $2::integer) AS g(n) ORDER BY g.n",
        coachId, coaches[i].seatCount, coaches[i].seatType);
  }
}

void replaceRoute(Connection& c, Id trainId, const std::vector<RouteStopSpec>& route) {
  c.query("DELETE FROM route_stops WHERE train_id = $1", trainId);
  for (std::size_t i = 0; i < route.size(); ++i) {
    const RouteStopSpec& stop = route[i];
    // Held until commit, so the station cannot be deleted under the new route.
    if (c.query("SELECT 1 FROM stations WHERE id = $1 FOR KEY SHARE", stop.stationId).empty())
      domain::missing("Station", stop.stationId);
    // stop_order is the 0-based position in the given list, while coach_index counts from 1.
    StopOffsets offsets = stopOffsets(route, i);
    c.query(
        "INSERT INTO route_stops (train_id, stop_order, station_id, distance_km,"
        " arrival_offset_min, departure_offset_min) VALUES ($1, $2, $3, $4, $5, $6)",
        trainId, static_cast<int>(i), stop.stationId, stop.distanceKm, offsets.arrival,
        offsets.departure);
  }
}

// ---- trips

// Reads the trips in `rows` (columns as kTripSelect) and fills in their stops.
std::vector<Trip> tripsFrom(Connection& c, const Rows& rows) {
  TripCollector trips;
  // All trip rows are read before any stop, so the collector knows every id; an empty result skips
  // the stop query.
  for (Row r : rows) trips.addTrip(r);
  if (trips.empty()) return trips.take();
  // One query fetches the stops of every trip; the ids go in as a single array-literal parameter
  // instead of one query per trip.
  for (Row s : c.query(std::string(kTripStopSelect) + "WHERE ts.trip_id = ANY($1::bigint[])" +
                           std::string(kTripStopOrder),
                       idArray(trips.ids())))
    trips.addStop(s);
  return trips.take();
}

std::optional<Trip> loadTrip(Connection& c, Id id) {
  auto trips = tripsFrom(c, c.query(std::string(kTripSelect) + "WHERE t.id = $1", id));
  if (trips.empty()) return std::nullopt;
  return std::move(trips.front());
}

// Locks the trip row against concurrent bookings (which hold it FOR KEY SHARE) and returns it.
Trip lockTripForChange(Connection& c, Id id) {
  if (c.query("SELECT 1 FROM trips WHERE id = $1 FOR UPDATE", id).empty())
    domain::missing("Trip", id);
  // The row exists and is locked by this transaction, so loadTrip finds it.
  return *loadTrip(c, id);
}

void insertStops(Connection& c, Id tripId, const std::vector<TripStop>& stops) {
  for (const TripStop& stop : stops) {
    // An absent arrival or departure becomes nullopt through toSeconds and is bound as SQL NULL.
    c.query(
        "INSERT INTO trip_stops (trip_id, stop_order, station_id, distance_km, arrival_at,"
        " departure_at) VALUES ($1, $2, $3, $4, $5, $6)",
        tripId, stop.stopOrder, stop.station.id, stop.distanceKm, toSeconds(stop.arrival),
        toSeconds(stop.departure));
  }
}

// The train's route, refusing a train that has none. The train row stays locked (KEY SHARE)
// until commit, so its route cannot be replaced under the new trip.
std::vector<RouteStop> lockedRouteForTrip(Connection& c, Id trainId) {
  return routeForTrip(requireTrain(c, trainId, "FOR KEY SHARE"));
}

// ---- tickets

Ticket loadTicket(Connection& c, Id id) {
  auto rows = c.query(std::string(kTicketSelect) + "WHERE tk.id = $1", id);
  if (rows.empty()) domain::missing("Ticket", id);
  return ticketAt(rows.front());
}

// ---- users

std::optional<User> loadUser(Connection& c, Id id, std::string_view lock = "") {
  auto rows = c.query(std::string(kUserSelect) + "WHERE id = $1 " + std::string(lock), id);
  if (rows.empty()) return std::nullopt;
  return userAt(rows.front());
}

void rollbackQuietly(Connection& c) {
  // A broken connection has no transaction left, and an idle one has nothing to roll back.
  if (c.broken() || c.idle()) return;
  try {
    c.execute("ROLLBACK");
  } catch (...) {
    // The lease closes a connection left inside a transaction.
  }
}

}  // namespace

// ---- connections and transactions

PostgresStore::PostgresStore(const std::string& uri, Options options)
    : pool_(uri, options.poolSize, options.maxWait) {
  // Migrations run once, at construction, on a borrowed connection before the store answers any
  // call.
  auto lease = pool_.borrow();
  try {
    migrate(*lease);
  } catch (const ConnectionLost& e) {
    // The lost connection is closed instead of returned, and the error becomes StoreUnavailable
    // like any other unreachable database.
    lease.discard();
    throw StoreUnavailable(e.what());
  }
}

PostgresStore::~PostgresStore() = default;

template <class Work>
auto PostgresStore::transact(const char* begin, Work&& work) {
  // Each pass borrows a new lease. The lease from the pass before is released first, returned by
  // its destructor or closed by discard(), and the loop ends only through return or throw. A null
  // `begin` runs the work without BEGIN and COMMIT.
  for (int attempt = 1;; ++attempt) {
    auto lease = pool_.borrow();
    Connection& c = *lease;
    bool committing = false;
    try {
      if (begin) c.execute(begin);
      // if constexpr lets one loop serve work that returns nothing and work that returns a value,
      // since `auto result` cannot hold void.
      if constexpr (std::is_void_v<decltype(work(c))>) {
        work(c);
        committing = true;
        if (begin) c.execute("COMMIT");
        return;
      } else {
        auto result = work(c);
        committing = true;
        if (begin) c.execute("COMMIT");
        return result;
      }
    } catch (const ConnectionLost& e) {
      lease.discard();
      // Dropping this connection and every idle one makes the next pass open a fresh connection,
      // as after a server restart.
      pool_.closeIdle();
      // A COMMIT sent on a connection that then broke may or may not have taken effect; running
      // the work again could do it twice.
      if (committing && begin)
        throw StoreUnavailable(std::string("the database connection broke while committing: ") +
                               e.what());
      // With kAttempts at 3, passes 1 and 2 try again after a broken connection and pass 3 gives
      // up.
      if (attempt >= kAttempts) throw StoreUnavailable(e.what());
    } catch (const PgError& e) {
      rollbackQuietly(c);
      // Deadlocks and serialization failures are run again up to kAttempts times. Any other
      // PgError, such as a unique violation, goes to the caller after the rollback; the lease then
      // returns the connection idle.
      if (!e.isTransient() || attempt >= kAttempts) throw;
    } catch (...) {
      // Domain refusals thrown by the work land here and are rolled back, so the connection goes
      // back to the pool outside a transaction.
      rollbackQuietly(c);
      throw;
    }
  }
}

template <class Work>
auto PostgresStore::read(Work&& work) {
  // Repeatable read gives every query of one read the same snapshot, so a train's coaches and
  // route, or a trip list and its stops, agree with each other.
  return transact("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", std::forward<Work>(work));
}

template <class Work>
auto PostgresStore::write(Work&& work) {
  // A plain BEGIN runs at the server's default isolation; correctness here rests on the explicit
  // row locks and constraints.
  return transact("BEGIN", std::forward<Work>(work));
}

// ---- settings

std::optional<std::string> PostgresStore::setting(const std::string& name) {
  return single([&](Connection& c) -> std::optional<std::string> {
    auto rows = c.query("SELECT value FROM settings WHERE name = $1", name);
    if (rows.empty()) return std::nullopt;
    return rows.front().text(0);
  });
}

void PostgresStore::putSetting(const std::string& name, const std::string& value) {
  single([&](Connection& c) {
    // One upsert statement, so two instances writing the same name need no check-then-write.
    c.query(
        "INSERT INTO settings (name, value) VALUES ($1, $2)"
        " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        name, value);
  });
}

// ---- stations

std::vector<Station> PostgresStore::listStations(std::string_view foldedQuery) {
  auto all = single([&](Connection& c) {
    std::vector<Station> stations;
    for (Row r : c.query(std::string(kStationSelect) + "ORDER BY id"))
      stations.push_back(stationAt(r));
    return stations;
  });
  // An empty query returns every station, in id order.
  if (foldedQuery.empty()) return all;
  // The service's own case folding (Vietnamese letters included), which the server's lower()
  // does not match in every locale. A railway has hundreds of stations, not millions.
  std::vector<Station> matches;
  for (Station& station : all) {
    if (domain::foldCase(station.name).find(foldedQuery) != std::string::npos ||
        domain::foldCase(station.code).find(foldedQuery) != std::string::npos)
      matches.push_back(std::move(station));
  }
  return matches;
}

std::optional<Station> PostgresStore::findStation(Id id) {
  return single([&](Connection& c) { return loadStation(c, id); });
}

Station PostgresStore::createStation(const StationInput& in) {
  return single([&](Connection& c) {
    // The RETURNING list repeats kStationSelect's columns, so stationAt can read the inserted row.
    return uniquely(codeTaken("station", in.code), [&] {
      return stationAt(
          c.query("INSERT INTO stations (code, name, phone, address, description)"
                  " VALUES ($1, $2, $3, $4, $5) RETURNING id, code, name, phone, address,"
                  " description",
                  in.code, in.name, in.phone, in.address, in.description)
              .front());
    });
  });
}

Station PostgresStore::updateStation(Id id, const StationInput& in) {
  return single([&](Connection& c) {
    auto rows = uniquely(codeTaken("station", in.code), [&] {
      return c.query(
          "UPDATE stations SET code = $2, name = $3, phone = $4, address = $5,"
          " description = $6 WHERE id = $1"
          " RETURNING id, code, name, phone, address, description",
          id, in.code, in.name, in.phone, in.address, in.description);
    });
    // An unknown id updates no row and so cannot hit the code's unique index; the empty RETURNING
    // then means NotFound.
    if (rows.empty()) domain::missing("Station", id);
    return stationAt(rows.front());
  });
}

void PostgresStore::deleteStation(Id id) {
  write([&](Connection& c) {
    // Locked first: a route or trip being written now holds it FOR KEY SHARE, so the counts
    // below see every stop that refers to it.
    auto rows = c.query(std::string(kStationSelect) + "WHERE id = $1 FOR UPDATE", id);
    if (rows.empty()) domain::missing("Station", id);
    Station station = stationAt(rows.front());
    auto routes = countOf(c, "SELECT COUNT(*) FROM route_stops WHERE station_id = $1", id);
    // Routes are checked before trips, so a station used by both is refused for its routes.
    refuseIfOnRoutes(station, routes);
    auto trips =
        countOf(c, "SELECT COUNT(DISTINCT trip_id) FROM trip_stops WHERE station_id = $1", id);
    refuseIfOnTrips(station, trips);
    c.query("DELETE FROM stations WHERE id = $1", id);
  });
}

// ---- trains

std::vector<Train> PostgresStore::listTrains() {
  return read([&](Connection& c) {
    std::vector<Train> trains;
    // Each train is loaded with three queries of its own, all in the one snapshot, so the ids
    // listed here are still found.
    for (Row r : c.query("SELECT id FROM trains ORDER BY id"))
      trains.push_back(*loadTrain(c, r.integer(0)));
    return trains;
  });
}

std::optional<Train> PostgresStore::findTrain(Id id) {
  return read([&](Connection& c) { return loadTrain(c, id); });
}

Train PostgresStore::createTrain(const TrainInput& in) {
  return write([&](Connection& c) {
    Id id = uniquely(codeTaken("train", in.code), [&] {
      return c
          .query("INSERT INTO trains (code, name) VALUES ($1, $2) RETURNING id", in.code, in.name)
          .front()
          .integer(0);
    });
    // Without coaches in the input the defaults are built; the route is optional and may stay
    // empty.
    replaceCoaches(c, id, in.coaches.value_or(domain::defaultCoaches()));
    if (in.route) replaceRoute(c, id, *in.route);
    // Read back from the database, so the result carries the generated coach and seat rows.
    return requireTrain(c, id);
  });
}

Train PostgresStore::updateTrain(Id id, const TrainInput& in) {
  return write([&](Connection& c) {
    // FOR UPDATE waits for trips being made from this train (they hold it FOR KEY SHARE).
    Train train = requireTrain(c, id, "FOR UPDATE");
    // Only a rebuild of coaches or route is checked against trips; a new code or name alone is
    // allowed.
    if (in.coaches || in.route) {
      auto trips = countOf(c, "SELECT COUNT(*) FROM trips WHERE train_id = $1", id);
      refuseRebuildIfTrips(train, trips);
    }
    // Code and name are always written, even when unchanged.
    uniquely(codeTaken("train", in.code), [&] {
      c.query("UPDATE trains SET code = $2, name = $3 WHERE id = $1", id, in.code, in.name);
    });
    if (in.coaches) replaceCoaches(c, id, *in.coaches);
    if (in.route) replaceRoute(c, id, *in.route);
    return requireTrain(c, id);
  });
}

void PostgresStore::deleteTrain(Id id) {
  write([&](Connection& c) {
    Train train = requireTrain(c, id, "FOR UPDATE");
    auto trips = countOf(c, "SELECT COUNT(*) FROM trips WHERE train_id = $1", id);
    refuseDeleteIfTrips(train, trips);
    c.query("DELETE FROM trains WHERE id = $1", id);
  });
}

// ---- trips

std::vector<Trip> PostgresStore::listTrips() {
  return read([&](Connection& c) {
    // Departure, then id for ties; tripsFrom keeps this order.
    return tripsFrom(c, c.query(std::string(kTripSelect) + "ORDER BY t.departure_at, t.id"));
  });
}

std::optional<Trip> PostgresStore::findTrip(Id id) {
  return read([&](Connection& c) { return loadTrip(c, id); });
}

std::vector<Trip> PostgresStore::searchTrips(Id fromStation, Id toStation, Instant departsFrom,
                                             Instant departsBefore) {
  return read([&](Connection& c) {
    // Joins the from-stop and the to-stop of the same trip; a.stop_order < b.stop_order drops
    // trips running the other way. The window is on the departure from `fromStation`, not the
    // trip's own start: a trip leaving its origin at 08:00 and this station at 10:00 is found by a
    // window from 09:00.
    return tripsFrom(
        c, c.query(std::string(kTripSelect) +
                       "JOIN trip_stops a ON a.trip_id = t.id AND a.station_id = $1"
                       " JOIN trip_stops b ON b.trip_id = t.id AND b.station_id = $2"
                       " WHERE a.stop_order < b.stop_order"
                       " AND a.departure_at >= $3 AND a.departure_at < $4"
                       " ORDER BY a.departure_at, t.id",
                   fromStation, toStation, toSeconds(departsFrom), toSeconds(departsBefore)));
  });
}

Trip PostgresStore::createTrip(const TripInput& in) {
  return write([&](Connection& c) {
    // The train and its route are locked before the trip row is written, so the route cannot be
    // replaced in between.
    auto route = lockedRouteForTrip(c, in.trainId);
    Id id = uniquely(codeTaken("trip", in.code), [&] {
      return c
          .query(
              "INSERT INTO trips (code, train_id, departure_at) VALUES ($1, $2, $3)"
              " RETURNING id",
              in.code, in.trainId, toSeconds(in.departure))
          .front()
          .integer(0);
    });
    // The stops are built from the route locked above and the new departure.
    insertStops(c, id, domain::stopsFromRoute(route, in.departure));
    return *loadTrip(c, id);
  });
}

Trip PostgresStore::updateTrip(Id id, const TripInput& in) {
  return write([&](Connection& c) {
    // Bookings hold the trip FOR KEY SHARE: once this lock is ours, the ticket count is final.
    Trip trip = lockTripForChange(c, id);
    // A new train means the new train's route is locked, the tickets are counted, and the stops
    // are rebuilt from scratch.
    if (in.trainId != trip.train.id) {
      auto route = lockedRouteForTrip(c, in.trainId);
      auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE trip_id = $1", id);
      refuseNewTrainIfTickets(trip, tickets);
      c.query("DELETE FROM trip_stops WHERE trip_id = $1", id);
      insertStops(c, id, domain::stopsFromRoute(route, in.departure));
    } else if (in.departure != trip.departure) {
      // Same train, new time: the whole timetable moves with the departure.
      c.query(
          "UPDATE trip_stops SET arrival_at = arrival_at + $2, departure_at = departure_at + $2"
          " WHERE trip_id = $1",
          id, toSeconds(in.departure) - toSeconds(trip.departure));
    }
    // The trip row is written last; a taken code rolls back the stop changes made above with it.
    uniquely(codeTaken("trip", in.code), [&] {
      c.query("UPDATE trips SET code = $2, train_id = $3, departure_at = $4 WHERE id = $1", id,
              in.code, in.trainId, toSeconds(in.departure));
    });
    return *loadTrip(c, id);
  });
}

void PostgresStore::deleteTrip(Id id) {
  write([&](Connection& c) {
    // Taking the lock first makes the ticket count below final until commit.
    Trip trip = lockTripForChange(c, id);
    auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE trip_id = $1", id);
    refuseDeleteIfTickets(trip, tickets);
    c.query("DELETE FROM trips WHERE id = $1", id);
  });
}

// ---- seats and tickets

std::vector<SeatState> PostgresStore::seatsForStretch(Id tripId, int fromStop, int toStop) {
  return single([&](Connection& c) {
    std::vector<SeatState> seats;
    for (Row r :
         c.query("SELECT s.id, c.id, c.code, c.coach_index, s.number, s.seat_type,"
                 " NOT EXISTS (SELECT 1 FROM tickets tk WHERE tk.trip_id = $1 AND tk.seat_id = s.id"
                 "   AND tk.status = 'BOOKED'"
                 "   AND int4range(tk.from_stop, tk.to_stop) && int4range($2, $3))"
                 " FROM seats s JOIN coaches c ON c.id = s.coach_id"
                 " WHERE c.train_id = (SELECT train_id FROM trips WHERE id = $1)"
                 " ORDER BY c.coach_index, length(s.number), s.number COLLATE \"C\"",
                 tripId, fromStop, toStop)) {
      seats.push_back(SeatState{r.integer(0), r.integer(1), r.text(2),
                                static_cast<int>(r.integer(3)), r.text(4), r.text(5),
                                r.boolean(6)});
    }
    return seats;
  });
}

Ticket PostgresStore::bookTicket(const domain::NewTicket& t) {
  return write([&](Connection& c) {
    // KEY SHARE lets any number of bookings of this trip run at once, while a change of its
    // train or stops (FOR UPDATE) waits for them, and they for it.
    auto trip = c.query("SELECT train_id FROM trips WHERE id = $1 FOR KEY SHARE", t.tripId);
    if (trip.empty()) domain::missing("Trip", t.tripId);
    auto seat = c.query(
        "SELECT c.code, s.number FROM seats s JOIN coaches c ON c.id = s.coach_id"
        " WHERE s.id = $1 AND c.train_id = $2",
        t.seatId, trip.front().integer(0));
    // The seat must belong to the trip's train; the coach code and seat number are kept for the
    // refusal message.
    if (seat.empty()) seatNotOnTrain(t.seatId);
    // The trip's stops may have changed since the booking looked at them.
    if (c.query("SELECT COUNT(*) FROM trip_stops WHERE trip_id = $1"
                " AND ((stop_order = $2 AND station_id = $3)"
                " OR (stop_order = $4 AND station_id = $5))",
                t.tripId, t.fromStop, t.fromStationId, t.toStop, t.toStationId)
            .front()
            .integer(0) != 2)
      stopsChanged();
    Id id = 0;
    try {
      // The exclusion constraint decides: a racing booking of an overlapping stretch, from
      // this instance or any other, makes this insert wait for it and then fail.
      id = c.query(
                "INSERT INTO tickets (user_id, trip_id, seat_id, from_stop, to_stop, status,"
                " price_cents, booked_at) VALUES ($1, $2, $3, $4, $5, 'BOOKED', $6, $7)"
                " RETURNING id",
                t.userId, t.tripId, t.seatId, t.fromStop, t.toStop, t.priceCents,
                toSeconds(t.bookedAt))
               .front()
               .integer(0);
    } catch (const PgError& e) {
      // Only an exclusion violation becomes seatTaken; a deadlock or serialization failure goes on
      // to transact, which may run the booking again.
      if (!e.isExclusionViolation()) throw;
      seatTaken(seat.front().text(0), seat.front().text(1));
    }
    return loadTicket(c, id);
  });
}

Ticket PostgresStore::cancelTicket(Id ticketId, Id userId, Instant at) {
  return write([&](Connection& c) {
    // Ownership and status are checked in the same statement that changes them; the follow-up
    // query only chooses which refusal to give.
    auto canceled = c.query(
        "UPDATE tickets SET status = 'CANCELED', canceled_at = $3"
        " WHERE id = $1 AND user_id = $2 AND status = 'BOOKED' RETURNING id",
        ticketId, userId, toSeconds(at));
    if (canceled.empty()) {
      // Someone else's ticket is answered like a missing one: its existence is not theirs to
      // know.
      if (c.query("SELECT 1 FROM tickets WHERE id = $1 AND user_id = $2", ticketId, userId).empty())
        domain::missing("Ticket", ticketId);
      // The ticket exists and belongs to the user but was not BOOKED, so it is already canceled.
      alreadyCanceled(ticketId);
    }
    return loadTicket(c, ticketId);
  });
}

std::vector<Ticket> PostgresStore::ticketsOfUser(Id userId) {
  // Newest first, with the higher id first when two tickets share a booking time.
  return single([&](Connection& c) {
    std::vector<Ticket> tickets;
    for (Row r : c.query(std::string(kTicketSelect) +
                             "WHERE tk.user_id = $1 ORDER BY tk.booked_at DESC, tk.id DESC",
                         userId))
      tickets.push_back(ticketAt(r));
    return tickets;
  });
}

// ---- users

std::vector<User> PostgresStore::listUsers() {
  return single([&](Connection& c) {
    std::vector<User> users;
    for (Row r : c.query(std::string(kUserSelect) + "ORDER BY id")) users.push_back(userAt(r));
    return users;
  });
}

std::optional<User> PostgresStore::findUser(Id id) {
  return single([&](Connection& c) { return loadUser(c, id); });
}

std::optional<Credentials> PostgresStore::findCredentials(std::string_view email) {
  return single([&](Connection& c) -> std::optional<Credentials> {
    auto rows = c.query(
        std::string(kUserSelect) + "WHERE lower(email COLLATE \"C\") = lower($1 COLLATE \"C\")",
        email);
    if (rows.empty()) return std::nullopt;
    // Column 7 is the password hash, which kUserSelect puts after the columns userAt reads.
    return Credentials{userAt(rows.front()), rows.front().text(7)};
  });
}

User PostgresStore::createUser(const UserInput& in, const std::string& passwordHash,
                               Instant createdAt) {
  return single([&](Connection& c) {
    return uniquely(kEmailTaken, [&] {
      return userAt(
          c.query("INSERT INTO users (email, full_name, role, phone, address, password_hash,"
                  " created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)"
                  " RETURNING id, email, full_name, role, phone, address, created_at",
                  in.email, in.fullName, domain::roleName(in.role), in.phone, in.address,
                  passwordHash, toSeconds(createdAt))
              .front());
    });
  });
}

User PostgresStore::updateUser(Id id, const UserInput& in,
                               const std::optional<std::string>& passwordHash,
                               const std::string& keepSession) {
  return write([&](Connection& c) {
    // The RETURNING list is kUserSelect's without the hash, so userAt can read the row.
    auto rows = uniquely(kEmailTaken, [&] {
      return c.query(
          "UPDATE users SET email = $2, full_name = $3, role = $4, phone = $5, address = $6"
          " WHERE id = $1 RETURNING id, email, full_name, role, phone, address, created_at",
          id, in.email, in.fullName, domain::roleName(in.role), in.phone, in.address);
    });
    // An unknown id updates no row and so cannot hit the unique e-mail index; an empty RETURNING
    // means NotFound.
    if (rows.empty()) domain::missing("User", id);
    if (passwordHash) {
      c.query("UPDATE users SET password_hash = $2 WHERE id = $1", id, *passwordHash);
      // A new password ends the sessions opened with the old one.
      c.query("DELETE FROM sessions WHERE user_id = $1 AND token_hash IS DISTINCT FROM $2", id,
              Bytes{keepSession});
    }
    return userAt(rows.front());
  });
}

void PostgresStore::deleteUser(Id id) {
  write([&](Connection& c) {
    // A booking being written now holds the user FOR KEY SHARE (its foreign key): wait for it.
    auto user = domain::existing(loadUser(c, id, "FOR UPDATE"), "User", id);
    // Every ticket counts, canceled ones included, since no status is filtered.
    auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE user_id = $1", id);
    refuseDeleteIfTickets(user, tickets);
    c.query("DELETE FROM users WHERE id = $1", id);
  });
}

// ---- sessions

void PostgresStore::createSession(const std::string& tokenHash, Id userId, Instant createdAt,
                                  Instant expiresAt) {
  write([&](Connection& c) {
    // Only this user's expired sessions are removed, each time the user opens a session.
    c.query("DELETE FROM sessions WHERE user_id = $1 AND expires_at <= $2", userId,
            toSeconds(createdAt));
    c.query(
        "INSERT INTO sessions (token_hash, user_id, created_at, expires_at)"
        " VALUES ($1, $2, $3, $4)",
        Bytes{tokenHash}, userId, toSeconds(createdAt), toSeconds(expiresAt));
  });
}

std::optional<User> PostgresStore::userForSession(const std::string& tokenHash, Instant now) {
  return single([&](Connection& c) -> std::optional<User> {
    auto rows =
        c.query(std::string(kSessionUserSelect) + "WHERE se.token_hash = $1 AND se.expires_at > $2",
                Bytes{tokenHash}, toSeconds(now));
    if (rows.empty()) return std::nullopt;
    return userAt(rows.front());
  });
}

// ---- report

std::vector<RevenueRow> PostgresStore::trainRevenue(Instant departsFrom, Instant departsBefore) {
  return single([&](Connection& c) {
    // Built once per process with PostgreSQL placeholders; the static local is initialized once,
    // even with many threads, and each connection prepares it on first use.
    static const std::string kRevenue = queries::trainRevenue("$1", "$2");
    std::vector<RevenueRow> rows;
    // revenueRowAt reads the train in columns 0 to 2, then tickets, revenue, sold seat-km and
    // offered seat-km.
    for (Row r : c.query(kRevenue, toSeconds(departsFrom), toSeconds(departsBefore)))
      rows.push_back(revenueRowAt(r));
    return rows;
  });
}

}  // namespace ferrovo::store::postgresql
