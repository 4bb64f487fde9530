-- Initial schema. Instants are Unix seconds (UTC); money is integer cents.

CREATE TABLE settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
) STRICT;

CREATE TABLE stations (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL COLLATE NOCASE UNIQUE,
  name TEXT NOT NULL,
  phone TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE trains (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL COLLATE NOCASE UNIQUE,
  name TEXT NOT NULL
) STRICT;

CREATE TABLE coaches (
  id INTEGER PRIMARY KEY,
  train_id INTEGER NOT NULL REFERENCES trains(id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  coach_index INTEGER NOT NULL,
  UNIQUE (train_id, coach_index)
) STRICT;

CREATE TABLE seats (
  id INTEGER PRIMARY KEY,
  coach_id INTEGER NOT NULL REFERENCES coaches(id) ON DELETE CASCADE,
  number TEXT NOT NULL,
  seat_type TEXT NOT NULL,
  UNIQUE (coach_id, number)
) STRICT;

-- The template every trip of the train follows: offsets are minutes after the departure
-- from the first stop.
CREATE TABLE route_stops (
  train_id INTEGER NOT NULL REFERENCES trains(id) ON DELETE CASCADE,
  stop_order INTEGER NOT NULL,
  station_id INTEGER NOT NULL REFERENCES stations(id),
  distance_km INTEGER NOT NULL,
  arrival_offset_min INTEGER NOT NULL,
  departure_offset_min INTEGER NOT NULL,
  PRIMARY KEY (train_id, stop_order),
  UNIQUE (train_id, station_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE trips (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL COLLATE NOCASE UNIQUE,
  train_id INTEGER NOT NULL REFERENCES trains(id),
  departure_at INTEGER NOT NULL
) STRICT;
CREATE INDEX trips_by_departure ON trips (departure_at);
CREATE INDEX trips_by_train ON trips (train_id);

-- A trip's own copy of its train's route, so later route edits never move booked stretches.
-- The first stop has no arrival and the last no departure.
CREATE TABLE trip_stops (
  trip_id INTEGER NOT NULL REFERENCES trips(id) ON DELETE CASCADE,
  stop_order INTEGER NOT NULL,
  station_id INTEGER NOT NULL REFERENCES stations(id),
  distance_km INTEGER NOT NULL,
  arrival_at INTEGER,
  departure_at INTEGER,
  PRIMARY KEY (trip_id, stop_order)
) STRICT, WITHOUT ROWID;
CREATE INDEX trip_stops_by_station ON trip_stops (station_id, departure_at);

CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE UNIQUE,
  full_name TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('CUSTOMER', 'MANAGER')),
  phone TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
) STRICT;

-- Only the SHA-256 of a bearer token is kept.
CREATE TABLE sessions (
  token_hash BLOB PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
) STRICT;
CREATE INDEX sessions_by_user ON sessions (user_id);

-- A ticket holds a seat over the half-open stretch [from_stop, to_stop) of stop orders.
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  trip_id INTEGER NOT NULL REFERENCES trips(id),
  seat_id INTEGER NOT NULL REFERENCES seats(id),
  from_stop INTEGER NOT NULL,
  to_stop INTEGER NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('BOOKED', 'CANCELED')),
  price_cents INTEGER NOT NULL,
  booked_at INTEGER NOT NULL,
  canceled_at INTEGER,
  CHECK (from_stop < to_stop),
  FOREIGN KEY (trip_id, from_stop) REFERENCES trip_stops (trip_id, stop_order),
  FOREIGN KEY (trip_id, to_stop) REFERENCES trip_stops (trip_id, stop_order)
) STRICT;
CREATE INDEX tickets_booked_by_trip_seat ON tickets (trip_id, seat_id) WHERE status = 'BOOKED';
CREATE INDEX tickets_by_user ON tickets (user_id, booked_at);
CREATE INDEX tickets_by_seat ON tickets (seat_id);
