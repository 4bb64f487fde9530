/*
 * Implements the store over one SQLite file. Each public method wraps its work in a lambda and
 * passes it to read() or write(); these borrow a pooled connection through a Lease, open a
 * transaction of the matching kind and commit only when the lambda returns normally. write() also
 * holds writeMutex_, so in-process writers run one at a time. The helpers in the anonymous
 * namespace load rows through the shared query texts and row mappers, or rebuild child rows. Every
 * check that guards a write (existence, referencing counts, seat overlap) runs in the same write
 * transaction as that write, so no other writer can change the checked rows in between.
 */
#include "store/sqlite/SqliteStore.h"

#include <type_traits>
#include <utility>

#include "domain/Errors.h"
#include "domain/Rules.h"
#include "store/Checks.h"
#include "store/DomainNames.h"
#include "store/Queries.h"
#include "store/RowMapping.h"
#include "store/Seconds.h"
#include "store/sqlite/Migrations.h"

namespace ferrovo::store::sqlite {

using namespace queries;

namespace {

// A JSON array of ids, for `IN (SELECT value FROM json_each(?))`.
std::string idArray(const std::vector<Id>& ids) { return "[" + idList(ids) + "]"; }

// The single integer of a one-row query with one id parameter.
std::int64_t countOf(Connection& c, std::string_view sql, Id id) {
  // COUNT always yields exactly one row, so this steps once without testing the result and reads
  // column 0.
  auto s = c.prepare(sql);
  s.bind(1, id);
  s.step();
  return s.integer(0);
}

template <class Write>
void uniquely(const std::string& message, Write&& write) {
  // Fixes the error type to SqliteError, so callers pass only the message and the write to run.
  store::uniquely<SqliteError>(message, std::forward<Write>(write));
}

// ---- stations

std::optional<Station> loadStation(Connection& c, Id id) {
  // The shared select text ends where a clause can follow, so the WHERE is appended directly, and
  // the id is bound rather than spliced in.
  auto s = c.prepare(std::string(kStationSelect) + "WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return stationAt(s);
}

Station requireStation(Connection& c, Id id) {
  return domain::existing(loadStation(c, id), "Station", id);
}

// ---- trains

std::vector<Coach> loadCoaches(Connection& c, Id trainId) {
  // kCoachGroup follows the WHERE, so the filter sits between the shared select and its grouping
  // clause.
  auto s =
      c.prepare(std::string(kCoachSelect) + "WHERE c.train_id = ?1" + std::string(kCoachGroup));
  s.bind(1, trainId);
  std::vector<Coach> coaches;
  while (s.step()) coaches.push_back(coachAt(s));
  return coaches;
}

std::vector<RouteStop> loadRoute(Connection& c, Id trainId) {
  // Stops come back in stop_order, so the vector index matches the stop order that replaceRoute
  // wrote.
  auto s = c.prepare(std::string(kRouteSelect) + "WHERE r.train_id = ?1 ORDER BY r.stop_order");
  s.bind(1, trainId);
  std::vector<RouteStop> route;
  while (s.step()) route.push_back(routeStopAt(s));
  return route;
}

std::optional<Train> loadTrain(Connection& c, Id id) {
  auto s = c.prepare(std::string(kTrainSelect) + "WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  // The coaches and route are read with further statements on the same connection, inside the
  // caller's transaction, so they match the train row.
  Train train{s.integer(0), s.text(1), s.text(2), loadCoaches(c, id), loadRoute(c, id)};
  return train;
}

Train requireTrain(Connection& c, Id id) { return domain::existing(loadTrain(c, id), "Train", id); }

// Deletes the train's coaches and then inserts the new ones. coach_index counts from 1, and seat
// numbers are stored as text from "1" to seatCount. For example, two coaches of 3 seats give
// coach_index 1 and 2, each with seats "1", "2" and "3".
void replaceCoaches(Connection& c, Id trainId, const std::vector<CoachSpec>& coaches) {
  c.prepare("DELETE FROM coaches WHERE train_id = ?1").bind(1, trainId).run();
  auto coach = c.prepare("INSERT INTO coaches (train_id, code, coach_index) VALUES (?1, ?2, ?3)");
  auto seat = c.prepare("INSERT INTO seats (coach_id, number, seat_type) VALUES (?1, ?2, ?3)");
  for (std::size_t i = 0; i < coaches.size(); ++i) {
    // The two prepared statements are reused; reset is needed before each new binding and run.
    coach.reset();
    coach.bind(1, trainId).bind(2, coaches[i].code).bind(3, static_cast<int>(i + 1)).run();
    // Read before any seat insert, because each seat insert would change the last insert id.
    Id coachId = c.lastInsertId();
    for (int number = 1; number <= coaches[i].seatCount; ++number) {
      seat.reset();
      seat.bind(1, coachId).bind(2, std::to_string(number)).bind(3, coaches[i].seatType).run();
    }
  }
}

void replaceRoute(Connection& c, Id trainId, const std::vector<RouteStopSpec>& route) {
  // Unlike coach_index, stop_order starts at 0 here: stop i of the spec is stored with order i.
  c.prepare("DELETE FROM route_stops WHERE train_id = ?1").bind(1, trainId).run();
  auto insert = c.prepare(
      "INSERT INTO route_stops (train_id, stop_order, station_id, distance_km,"
      " arrival_offset_min, departure_offset_min) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (std::size_t i = 0; i < route.size(); ++i) {
    const RouteStopSpec& stop = route[i];
    // Each station is looked up inside the transaction before its stop is inserted.
    requireStation(c, stop.stationId);
    // The offsets are worked out from the whole route and the stop's index, not from this stop
    // alone.
    StopOffsets offsets = stopOffsets(route, i);
    insert.reset();
    insert.bind(1, trainId)
        .bind(2, static_cast<int>(i))
        .bind(3, stop.stationId)
        .bind(4, stop.distanceKm)
        .bind(5, offsets.arrival)
        .bind(6, offsets.departure)
        .run();
  }
}

// ---- trips

// Reads the trips selected by `rows` (columns as kTripSelect) and fills in their stops.
std::vector<Trip> tripsFrom(Connection& c, Statement& rows) {
  // Reads the trips in two queries. The first fills the collector from the caller's rows; the
  // second fetches the stops of all those trips at once, passing their ids as one JSON array bound
  // to ?1.
  TripCollector trips;
  while (rows.step()) trips.addTrip(rows);
  // With no trips there is no id to look up, so the stop query is skipped.
  if (trips.empty()) return trips.take();
  auto stops = c.prepare(std::string(kTripStopSelect) +
                         "WHERE ts.trip_id IN (SELECT value FROM json_each(?1))" +
                         std::string(kTripStopOrder));
  stops.bind(1, idArray(trips.ids()));
  while (stops.step()) trips.addStop(stops);
  return trips.take();
}

std::optional<Trip> loadTrip(Connection& c, Id id) {
  auto rows = c.prepare(std::string(kTripSelect) + "WHERE t.id = ?1");
  rows.bind(1, id);
  auto trips = tripsFrom(c, rows);
  if (trips.empty()) return std::nullopt;
  // The id filter yields at most one trip, so the front element is the answer.
  return std::move(trips.front());
}

void insertStops(Connection& c, Id tripId, const std::vector<TripStop>& stops) {
  auto insert = c.prepare(
      "INSERT INTO trip_stops (trip_id, stop_order, station_id, distance_km, arrival_at,"
      " departure_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (const TripStop& stop : stops) {
    insert.reset();
    // Times are stored as the integer from toSeconds, as the searches and the departure shift in
    // updateTrip expect.
    insert.bind(1, tripId)
        .bind(2, stop.stopOrder)
        .bind(3, stop.station.id)
        .bind(4, stop.distanceKm)
        .bind(5, toSeconds(stop.arrival))
        .bind(6, toSeconds(stop.departure))
        .run();
  }
}

// ---- tickets

Ticket loadTicket(Connection& c, Id id) {
  // The row is read with the shared ticket select so that ticketAt sees its expected columns.
  auto s = c.prepare(std::string(kTicketSelect) + "WHERE tk.id = ?1");
  s.bind(1, id);
  if (!s.step()) domain::missing("Ticket", id);
  return ticketAt(s);
}

// ---- users

std::optional<User> loadUser(Connection& c, Id id) {
  // kUserSelect is also used by findCredentials, which reads column 7 of the same row.
  auto s = c.prepare(std::string(kUserSelect) + "WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return userAt(s);
}

}  // namespace

// ---- connections

class SqliteStore::Lease {
 public:
  // Owns one connection for the length of a store call; the destructor hands it back to the pool.
  Lease(SqliteStore& store, std::unique_ptr<Connection> connection)
      : store_(store), connection_(std::move(connection)) {}
  // giveBack keeps the connection only if it is out of any transaction, so the Transaction must
  // end before the Lease does.
  ~Lease() { store_.giveBack(std::move(connection_)); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection& operator*() { return *connection_; }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> connection_;
};

// The first connection runs the migrations and then goes into the pool, so the first borrow reuses
// it.
SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
  auto connection = std::make_unique<Connection>(path_);
  migrate(*connection);
  giveBack(std::move(connection));
}

SqliteStore::~SqliteStore() = default;

// Takes the most recently returned idle connection under poolMutex_. When none is idle it opens a
// new one after releasing the lock, so the pool grows to the largest number of calls that ran at
// once.
SqliteStore::Lease SqliteStore::borrow() {
  {
    std::lock_guard lock(poolMutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  return Lease(*this, std::make_unique<Connection>(path_));
}

// Only the push needs poolMutex_; the transaction test uses this connection alone.
void SqliteStore::giveBack(std::unique_ptr<Connection> connection) {
  // A connection left inside a transaction (a failed rollback) is closed, not reused.
  if (connection->inTransaction()) return;
  std::lock_guard lock(poolMutex_);
  idle_.push_back(std::move(connection));
}

template <class Work>
auto SqliteStore::transact(Transaction::Kind kind, Work&& work) {
  // The Lease is declared before the Transaction, so it is destroyed after it: a rollback on an
  // exception happens before the connection is handed back.
  Lease lease = borrow();
  Transaction transaction(*lease, kind);
  // if constexpr lets the same template serve lambdas that return nothing, since `auto result`
  // cannot hold void.
  if constexpr (std::is_void_v<decltype(work(*lease))>) {
    // If work throws, commit is skipped and the Transaction destructor rolls back.
    work(*lease);
    transaction.commit();
  } else {
    auto result = work(*lease);
    transaction.commit();
    return result;
  }
}

template <class Work>
auto SqliteStore::read(Work&& work) {
  return transact(Transaction::Kind::Read, std::forward<Work>(work));
}

template <class Work>
auto SqliteStore::write(Work&& work) {
  // The mutex is taken before a connection is borrowed, so waiting writers queue here rather than
  // inside SQLite.
  std::lock_guard writer(writeMutex_);
  return transact(Transaction::Kind::Write, std::forward<Work>(work));
}

// ---- settings

std::optional<std::string> SqliteStore::setting(const std::string& name) {
  // Runs in a read transaction, so the lookup sees one consistent snapshot.
  return read([&](Connection& c) -> std::optional<std::string> {
    auto s = c.prepare("SELECT value FROM settings WHERE name = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  });
}

void SqliteStore::putSetting(const std::string& name, const std::string& value) {
  write([&](Connection& c) {
    // One statement inserts the setting or overwrites its value when the name already exists.
    c.prepare(
         "INSERT INTO settings (name, value) VALUES (?1, ?2)"
         " ON CONFLICT (name) DO UPDATE SET value = excluded.value")
        .bind(1, name)
        .bind(2, value)
        .run();
  });
}

// ---- stations

std::vector<Station> SqliteStore::listStations(std::string_view foldedQuery) {
  return read([&](Connection& c) {
    // The caller passes an already folded query, compared as a substring against fold_case of name
    // and code. An empty query matches every station, and instr > 0 means the text was found.
    auto s = c.prepare(std::string(kStationSelect) +
                       "WHERE ?1 = '' OR instr(fold_case(name), ?1) > 0"
                       " OR instr(fold_case(code), ?1) > 0 ORDER BY id");
    s.bind(1, foldedQuery);
    std::vector<Station> stations;
    while (s.step()) stations.push_back(stationAt(s));
    return stations;
  });
}

std::optional<Station> SqliteStore::findStation(Id id) {
  return read([&](Connection& c) { return loadStation(c, id); });
}

Station SqliteStore::createStation(const StationInput& in) {
  return write([&](Connection& c) {
    // The code uniqueness error is raised with a message naming the code, through uniquely.
    uniquely(codeTaken("station", in.code), [&] {
      c.prepare(
           "INSERT INTO stations (code, name, phone, address, description)"
           " VALUES (?1, ?2, ?3, ?4, ?5)")
          .bind(1, in.code)
          .bind(2, in.name)
          .bind(3, in.phone)
          .bind(4, in.address)
          .bind(5, in.description)
          .run();
    });
    // Read back by the id just inserted, so the result holds what the database stored.
    return requireStation(c, c.lastInsertId());
  });
}

Station SqliteStore::updateStation(Id id, const StationInput& in) {
  return write([&](Connection& c) {
    // Checked first, because an UPDATE of a missing id would change nothing and report no error.
    requireStation(c, id);
    uniquely(codeTaken("station", in.code), [&] {
      c.prepare(
           "UPDATE stations SET code = ?2, name = ?3, phone = ?4, address = ?5,"
           " description = ?6 WHERE id = ?1")
          .bind(1, id)
          .bind(2, in.code)
          .bind(3, in.name)
          .bind(4, in.phone)
          .bind(5, in.address)
          .bind(6, in.description)
          .run();
    });
    return requireStation(c, id);
  });
}

void SqliteStore::deleteStation(Id id) {
  write([&](Connection& c) {
    Station station = requireStation(c, id);
    // Both reference counts are taken and checked before the delete, inside the same write
    // transaction.
    auto routes = countOf(c, "SELECT COUNT(*) FROM route_stops WHERE station_id = ?1", id);
    refuseIfOnRoutes(station, routes);
    auto trips =
        countOf(c, "SELECT COUNT(DISTINCT trip_id) FROM trip_stops WHERE station_id = ?1", id);
    refuseIfOnTrips(station, trips);
    c.prepare("DELETE FROM stations WHERE id = ?1").bind(1, id).run();
  });
}

// ---- trains

std::vector<Train> SqliteStore::listTrains() {
  return read([&](Connection& c) {
    std::vector<Id> ids;
    {
      // The id statement lives in this block, so it is finished before loadTrain prepares its own
      // statements.
      auto s = c.prepare("SELECT id FROM trains ORDER BY id");
      while (s.step()) ids.push_back(s.integer(0));
    }
    std::vector<Train> trains;
    // Each id came from the same read snapshot, so loadTrain finds its row; each train costs three
    // further queries.
    for (Id id : ids) trains.push_back(*loadTrain(c, id));
    return trains;
  });
}

std::optional<Train> SqliteStore::findTrain(Id id) {
  return read([&](Connection& c) { return loadTrain(c, id); });
}

Train SqliteStore::createTrain(const TrainInput& in) {
  return write([&](Connection& c) {
    uniquely(codeTaken("train", in.code), [&] {
      c.prepare("INSERT INTO trains (code, name) VALUES (?1, ?2)")
          .bind(1, in.code)
          .bind(2, in.name)
          .run();
    });
    Id id = c.lastInsertId();
    // Without given coaches, the train gets domain::defaultCoaches(); a route is only written when
    // one is given.
    replaceCoaches(c, id, in.coaches.value_or(domain::defaultCoaches()));
    if (in.route) replaceRoute(c, id, *in.route);
    return requireTrain(c, id);
  });
}

Train SqliteStore::updateTrain(Id id, const TrainInput& in) {
  return write([&](Connection& c) {
    Train train = requireTrain(c, id);
    // Rebuilding coaches or route is refused when trips use the train; this is checked before any
    // row changes.
    if (in.coaches || in.route) {
      auto trips = countOf(c, "SELECT COUNT(*) FROM trips WHERE train_id = ?1", id);
      refuseRebuildIfTrips(train, trips);
    }
    // Code and name are always rewritten, even when only coaches or route change.
    uniquely(codeTaken("train", in.code), [&] {
      c.prepare("UPDATE trains SET code = ?2, name = ?3 WHERE id = ?1")
          .bind(1, id)
          .bind(2, in.code)
          .bind(3, in.name)
          .run();
    });
    if (in.coaches) replaceCoaches(c, id, *in.coaches);
    if (in.route) replaceRoute(c, id, *in.route);
    return requireTrain(c, id);
  });
}

void SqliteStore::deleteTrain(Id id) {
  write([&](Connection& c) {
    Train train = requireTrain(c, id);
    auto trips = countOf(c, "SELECT COUNT(*) FROM trips WHERE train_id = ?1", id);
    refuseDeleteIfTrips(train, trips);
    c.prepare("DELETE FROM trains WHERE id = ?1").bind(1, id).run();
  });
}

// ---- trips

std::vector<Trip> SqliteStore::listTrips() {
  return read([&](Connection& c) {
    // Trips are ordered by departure, with the id breaking ties so the order stays stable.
    auto rows = c.prepare(std::string(kTripSelect) + "ORDER BY t.departure_at, t.id");
    return tripsFrom(c, rows);
  });
}

std::optional<Trip> SqliteStore::findTrip(Id id) {
  return read([&](Connection& c) { return loadTrip(c, id); });
}

std::vector<Trip> SqliteStore::searchTrips(Id fromStation, Id toStation, Instant departsFrom,
                                           Instant departsBefore) {
  return read([&](Connection& c) {
    // Joins the trip's stops twice: a at the origin and b at the destination, with a strictly
    // before b. The window is half-open on the departure at the origin stop. For a trip ordered
    // A(0), B(1), C(2), a search from C to A finds nothing, since 2 < 0 is false.
    auto rows = c.prepare(std::string(kTripSelect) +
                          "JOIN trip_stops a ON a.trip_id = t.id AND a.station_id = ?1"
                          " JOIN trip_stops b ON b.trip_id = t.id AND b.station_id = ?2"
                          " WHERE a.stop_order < b.stop_order"
                          " AND a.departure_at >= ?3 AND a.departure_at < ?4"
                          " ORDER BY a.departure_at, t.id");
    rows.bind(1, fromStation)
        .bind(2, toStation)
        .bind(3, toSeconds(departsFrom))
        .bind(4, toSeconds(departsBefore));
    return tripsFrom(c, rows);
  });
}

Trip SqliteStore::createTrip(const TripInput& in) {
  return write([&](Connection& c) {
    // The train's route is read before the trip row is inserted, so no trip row is written for a
    // missing train.
    auto route = routeForTrip(requireTrain(c, in.trainId));
    uniquely(codeTaken("trip", in.code), [&] {
      c.prepare("INSERT INTO trips (code, train_id, departure_at) VALUES (?1, ?2, ?3)")
          .bind(1, in.code)
          .bind(2, in.trainId)
          .bind(3, toSeconds(in.departure))
          .run();
    });
    Id id = c.lastInsertId();
    // The stops are derived from the route and the departure, then written under the new trip id.
    insertStops(c, id, domain::stopsFromRoute(route, in.departure));
    return *loadTrip(c, id);
  });
}

Trip SqliteStore::updateTrip(Id id, const TripInput& in) {
  return write([&](Connection& c) {
    // Three cases. A new train rebuilds the stops, refused when tickets exist; a new departure on
    // the same train shifts the stops; otherwise only the trip row is rewritten.
    auto trip = domain::existing(loadTrip(c, id), "Trip", id);
    if (in.trainId != trip.train.id) {
      auto route = routeForTrip(requireTrain(c, in.trainId));
      auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE trip_id = ?1", id);
      refuseNewTrainIfTickets(trip, tickets);
      c.prepare("DELETE FROM trip_stops WHERE trip_id = ?1").bind(1, id).run();
      // The rebuilt stops take the new departure, so a change of departure in the same call needs
      // no shift.
      insertStops(c, id, domain::stopsFromRoute(route, in.departure));
    } else if (in.departure != trip.departure) {
      // Same train, new time: the whole timetable moves with the departure.
      c.prepare(
           "UPDATE trip_stops SET arrival_at = arrival_at + ?2, departure_at = departure_at + ?2"
           " WHERE trip_id = ?1")
          .bind(1, id)
          .bind(2, toSeconds(in.departure) - toSeconds(trip.departure))
          .run();
    }
    // The trip row is updated after its stops, all in one transaction, so a uniqueness failure
    // here rolls back the stop changes too.
    uniquely(codeTaken("trip", in.code), [&] {
      c.prepare("UPDATE trips SET code = ?2, train_id = ?3, departure_at = ?4 WHERE id = ?1")
          .bind(1, id)
          .bind(2, in.code)
          .bind(3, in.trainId)
          .bind(4, toSeconds(in.departure))
          .run();
    });
    return *loadTrip(c, id);
  });
}

void SqliteStore::deleteTrip(Id id) {
  write([&](Connection& c) {
    auto trip = domain::existing(loadTrip(c, id), "Trip", id);
    auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE trip_id = ?1", id);
    // Tickets are counted in any status, not only BOOKED ones.
    refuseDeleteIfTickets(trip, tickets);
    c.prepare("DELETE FROM trips WHERE id = ?1").bind(1, id).run();
  });
}

// ---- seats and tickets

std::vector<SeatState> SqliteStore::seatsForStretch(Id tripId, int fromStop, int toStop) {
  return read([&](Connection& c) {
    // Two stretches [a, b) and [c, d) of stop orders overlap when a < d and c < b.
    auto s = c.prepare(
        "SELECT s.id, c.id, c.code, c.coach_index, s.number, s.seat_type,"
        " NOT EXISTS (SELECT 1 FROM tickets tk WHERE tk.trip_id = ?1 AND tk.seat_id = s.id"
        "   AND tk.status = 'BOOKED' AND tk.from_stop < ?3 AND ?2 < tk.to_stop)"
        " FROM seats s JOIN coaches c ON c.id = s.coach_id"
        " WHERE c.train_id = (SELECT train_id FROM trips WHERE id = ?1)"
        " ORDER BY c.coach_index, length(s.number), s.number");
    s.bind(1, tripId).bind(2, fromStop).bind(3, toStop);
    std::vector<SeatState> seats;
    while (s.step()) {
      seats.push_back(SeatState{s.integer(0), s.integer(1), s.text(2),
                                static_cast<int>(s.integer(3)), s.text(4), s.text(5),
                                s.integer(6) != 0});
    }
    return seats;
  });
}

Ticket SqliteStore::bookTicket(const domain::NewTicket& t) {
  // Runs four checks before inserting: the trip exists, the seat belongs to its train, both stops
  // still match, and no BOOKED ticket overlaps. The write lock covers them all, so no competing
  // booking can land between the checks and the insert.
  return write([&](Connection& c) {
    if (countOf(c, "SELECT COUNT(*) FROM trips WHERE id = ?1", t.tripId) == 0)
      domain::missing("Trip", t.tripId);
    {
      auto s = c.prepare(
          "SELECT COUNT(*) FROM seats s JOIN coaches c ON c.id = s.coach_id"
          " JOIN trips t ON t.train_id = c.train_id WHERE s.id = ?1 AND t.id = ?2");
      s.bind(1, t.seatId).bind(2, t.tripId);
      s.step();
      if (s.integer(0) == 0) seatNotOnTrain(t.seatId);
    }
    {
      // The trip's stops may have changed since the booking looked at them.
      auto s = c.prepare(
          "SELECT COUNT(*) FROM trip_stops WHERE trip_id = ?1"
          " AND ((stop_order = ?2 AND station_id = ?3) OR (stop_order = ?4 AND station_id = ?5))");
      s.bind(1, t.tripId)
          .bind(2, t.fromStop)
          .bind(3, t.fromStationId)
          .bind(4, t.toStop)
          .bind(5, t.toStationId);
      s.step();
      // Each row is counted once even when it matches both conditions, so a count of 2 needs both
      // stops to match. A ticket whose from and to stop are the same is rejected here.
      if (s.integer(0) != 2) stopsChanged();
    }
    {
      auto s = c.prepare(
          "SELECT c.code, s.number FROM tickets tk JOIN seats s ON s.id = tk.seat_id"
          " JOIN coaches c ON c.id = s.coach_id"
          " WHERE tk.trip_id = ?1 AND tk.seat_id = ?2 AND tk.status = 'BOOKED'"
          " AND tk.from_stop < ?4 AND ?3 < tk.to_stop LIMIT 1");
      s.bind(1, t.tripId).bind(2, t.seatId).bind(3, t.fromStop).bind(4, t.toStop);
      if (s.step()) seatTaken(s.text(0), s.text(1));
    }
    c.prepare(
         "INSERT INTO tickets (user_id, trip_id, seat_id, from_stop, to_stop, status,"
         " price_cents, booked_at) VALUES (?1, ?2, ?3, ?4, ?5, 'BOOKED', ?6, ?7)")
        .bind(1, t.userId)
        .bind(2, t.tripId)
        .bind(3, t.seatId)
        .bind(4, t.fromStop)
        .bind(5, t.toStop)
        .bind(6, t.priceCents)
        .bind(7, toSeconds(t.bookedAt))
        .run();
    // Read back through the ticket select, so the result carries the joined fields as stored.
    return loadTicket(c, c.lastInsertId());
  });
}

Ticket SqliteStore::cancelTicket(Id ticketId, Id userId, Instant at) {
  return write([&](Connection& c) {
    std::string status;
    {
      // The ticket is filtered by user as well as id, so another user's ticket finds no row.
      auto s = c.prepare("SELECT status FROM tickets WHERE id = ?1 AND user_id = ?2");
      s.bind(1, ticketId).bind(2, userId);
      // Someone else's ticket is answered like a missing one: its existence is not theirs to know.
      if (!s.step()) domain::missing("Ticket", ticketId);
      status = s.text(0);
    }
    // Only a BOOKED ticket can be canceled; any other status is refused before the update.
    if (status != domain::kBooked) alreadyCanceled(ticketId);
    c.prepare("UPDATE tickets SET status = 'CANCELED', canceled_at = ?2 WHERE id = ?1")
        .bind(1, ticketId)
        .bind(2, toSeconds(at))
        .run();
    return loadTicket(c, ticketId);
  });
}

std::vector<Ticket> SqliteStore::ticketsOfUser(Id userId) {
  return read([&](Connection& c) {
    auto s = c.prepare(std::string(kTicketSelect) +
                       "WHERE tk.user_id = ?1 ORDER BY tk.booked_at DESC, tk.id DESC");
    s.bind(1, userId);
    std::vector<Ticket> tickets;
    while (s.step()) tickets.push_back(ticketAt(s));
    return tickets;
  });
}

// ---- users

std::vector<User> SqliteStore::listUsers() {
  return read([&](Connection& c) {
    auto s = c.prepare(std::string(kUserSelect) + "ORDER BY id");
    std::vector<User> users;
    while (s.step()) users.push_back(userAt(s));
    return users;
  });
}

std::optional<User> SqliteStore::findUser(Id id) {
  return read([&](Connection& c) { return loadUser(c, id); });
}

std::optional<Credentials> SqliteStore::findCredentials(std::string_view email) {
  return read([&](Connection& c) -> std::optional<Credentials> {
    auto s = c.prepare(std::string(kUserSelect) + "WHERE email = ?1");
    s.bind(1, email);
    if (!s.step()) return std::nullopt;
    // The password hash comes from column 7 of the same row that userAt maps.
    return Credentials{userAt(s), s.text(7)};
  });
}

User SqliteStore::createUser(const UserInput& in, const std::string& passwordHash,
                             Instant createdAt) {
  return write([&](Connection& c) {
    // The email uniqueness failure is reported with the fixed message kEmailTaken.
    uniquely(kEmailTaken, [&] {
      c.prepare(
           "INSERT INTO users (email, full_name, role, phone, address, password_hash, created_at)"
           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
          .bind(1, in.email)
          .bind(2, in.fullName)
          .bind(3, domain::roleName(in.role))
          .bind(4, in.phone)
          .bind(5, in.address)
          .bind(6, passwordHash)
          .bind(7, toSeconds(createdAt))
          .run();
    });
    return *loadUser(c, c.lastInsertId());
  });
}

User SqliteStore::updateUser(Id id, const UserInput& in,
                             const std::optional<std::string>& passwordHash,
                             const std::string& keepSession) {
  return write([&](Connection& c) {
    // Checked first, because an UPDATE of a missing id would report no error.
    domain::existing(loadUser(c, id), "User", id);
    uniquely(kEmailTaken, [&] {
      c.prepare(
           "UPDATE users SET email = ?2, full_name = ?3, role = ?4, phone = ?5, address = ?6"
           " WHERE id = ?1")
          .bind(1, id)
          .bind(2, in.email)
          .bind(3, in.fullName)
          .bind(4, domain::roleName(in.role))
          .bind(5, in.phone)
          .bind(6, in.address)
          .run();
    });
    if (passwordHash) {
      // The password hash is written only when a new one is given; otherwise the stored hash
      // stays.
      c.prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1")
          .bind(1, id)
          .bind(2, *passwordHash)
          .run();
      // A new password ends the sessions opened with the old one.
      c.prepare("DELETE FROM sessions WHERE user_id = ?1 AND token_hash IS NOT ?2")
          .bind(1, id)
          .bindBlob(2, keepSession)
          .run();
    }
    return *loadUser(c, id);
  });
}

void SqliteStore::deleteUser(Id id) {
  write([&](Connection& c) {
    auto user = domain::existing(loadUser(c, id), "User", id);
    auto tickets = countOf(c, "SELECT COUNT(*) FROM tickets WHERE user_id = ?1", id);
    refuseDeleteIfTickets(user, tickets);
    c.prepare("DELETE FROM users WHERE id = ?1").bind(1, id).run();
  });
}

// ---- sessions

void SqliteStore::createSession(const std::string& tokenHash, Id userId, Instant createdAt,
                                Instant expiresAt) {
  write([&](Connection& c) {
    // Before adding a session, this user's sessions already expired at createdAt are removed.
    c.prepare("DELETE FROM sessions WHERE user_id = ?1 AND expires_at <= ?2")
        .bind(1, userId)
        .bind(2, toSeconds(createdAt))
        .run();
    c.prepare(
         "INSERT INTO sessions (token_hash, user_id, created_at, expires_at)"
         " VALUES (?1, ?2, ?3, ?4)")
        .bindBlob(1, tokenHash)
        .bind(2, userId)
        .bind(3, toSeconds(createdAt))
        .bind(4, toSeconds(expiresAt))
        .run();
  });
}

std::optional<User> SqliteStore::userForSession(const std::string& tokenHash, Instant now) {
  return read([&](Connection& c) -> std::optional<User> {
    auto s = c.prepare(std::string(kSessionUserSelect) +
                       "WHERE se.token_hash = ?1 AND se.expires_at > ?2");
    s.bindBlob(1, tokenHash).bind(2, toSeconds(now));
    if (!s.step()) return std::nullopt;
    return userAt(s);
  });
}

// ---- report

std::vector<RevenueRow> SqliteStore::trainRevenue(Instant departsFrom, Instant departsBefore) {
  return read([&](Connection& c) {
    // Built once on the first call; C++ makes concurrent first calls wait for that initialisation.
    // The placeholders go in as text and the values are bound afterwards.
    static const std::string kRevenue = queries::trainRevenue("?1", "?2");
    auto s = c.prepare(kRevenue);
    s.bind(1, toSeconds(departsFrom)).bind(2, toSeconds(departsBefore));
    std::vector<RevenueRow> rows;
    while (s.step()) {
      rows.push_back(revenueRowAt(s));
    }
    return rows;
  });
}

}  // namespace ferrovo::store::sqlite
