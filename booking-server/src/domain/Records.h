/*
 * Plain records passed between the services, the store and the HTTP layer; they hold data only,
 * with no behaviour beyond the role name helpers. Ref types carry just an id, code and name, so
 * that trips, tickets and revenue rows can name a station or train without its full record. Input
 * types are what a caller sends for create or update, and NewTicket is what the booking service
 * sends to the store.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Instant.h"

namespace ferrovo::domain {

using Id = std::int64_t;

struct StationRef {
  Id id = 0;
  std::string code;
  std::string name;
};

struct Station {
  Id id = 0;
  std::string code;
  std::string name;
  std::string phone;
  std::string address;
  std::string description;
};

struct StationInput {
  std::string code;
  std::string name;
  std::string phone;
  std::string address;
  std::string description;
};

struct TrainRef {
  Id id = 0;
  std::string code;
  std::string name;
};

// A coach as asked for: its seats are numbered "1" to seatCount.
struct CoachSpec {
  std::string code;
  std::string seatType;
  int seatCount = 0;
};

struct Coach {
  Id id = 0;
  std::string code;
  // The coach's place in the train, as shown next to its code on seats and tickets.
  int index = 0;
  std::string seatType;
  int seatCount = 0;
};

// One stop of a train's route; offsets are minutes after the departure from the first stop.
struct RouteStopSpec {
  Id stationId = 0;
  // Measured from a common point along the route, so the distance between two stops is their
  // difference.
  int distanceKm = 0;
  int arrivalOffsetMinutes = 0;
  int departureOffsetMinutes = 0;
};

struct RouteStop {
  StationRef station;
  // Position along the route; BookingService requires the origin's order to be below the
  // destination's.
  int stopOrder = 0;
  int distanceKm = 0;
  int arrivalOffsetMinutes = 0;
  int departureOffsetMinutes = 0;
};

struct Train {
  Id id = 0;
  std::string code;
  std::string name;
  std::vector<Coach> coaches;
  std::vector<RouteStop> route;
};

// Coaches and route are replaced only when given.
struct TrainInput {
  std::string code;
  std::string name;
  std::optional<std::vector<CoachSpec>> coaches;
  std::optional<std::vector<RouteStopSpec>> route;
};

struct TripStop {
  StationRef station;
  int stopOrder = 0;
  // Trips keep absolute instants, while the route keeps only offsets in minutes.
  std::optional<Instant> arrival;    // none at the first stop
  std::optional<Instant> departure;  // none at the last stop
  int distanceKm = 0;
};

struct Trip {
  Id id = 0;
  std::string code;
  TrainRef train;
  Instant departure;
  std::vector<TripStop> stops;
};

struct TripInput {
  std::string code;
  Id trainId = 0;
  Instant departure;
};

struct SeatState {
  Id seatId = 0;
  Id coachId = 0;
  std::string coachCode;
  int coachIndex = 0;
  std::string seatNumber;
  std::string seatType;
  // Whether the seat is free for the stretch that was asked about.
  bool available = false;
};

// The status text a ticket holds while it is booked.
inline constexpr const char* kBooked = "BOOKED";

struct TicketSeat {
  Id id = 0;
  std::string number;
  std::string type;
  Id coachId = 0;
  std::string coachCode;
  int coachIndex = 0;
};

struct Ticket {
  Id id = 0;
  Id userId = 0;
  // Compared as text, for example against kBooked.
  std::string status;
  std::int64_t priceCents = 0;
  Instant bookedAt;
  std::optional<Instant> canceledAt;
  Id tripId = 0;
  std::string tripCode;
  // The trip's departure from its first stop; departure below is the time at fromStation.
  Instant tripDeparture;
  TrainRef train;
  StationRef fromStation;
  StationRef toStation;
  std::optional<Instant> departure;  // from fromStation
  std::optional<Instant> arrival;    // at toStation
  TicketSeat seat;
};

// Stop orders as the booking found them; the store checks they still name these stations.
struct NewTicket {
  Id userId = 0;
  Id tripId = 0;
  Id seatId = 0;
  Id fromStationId = 0;
  Id toStationId = 0;
  // Used by the store to test overlap with other tickets for the same seat on the same trip.
  int fromStop = 0;
  int toStop = 0;
  std::int64_t priceCents = 0;
  Instant bookedAt;
};

enum class Role { Customer, Manager };

// Any role other than Manager is named "CUSTOMER".
inline const char* roleName(Role role) { return role == Role::Manager ? "MANAGER" : "CUSTOMER"; }

// Matching is exact and case-sensitive, so "manager" is refused.
inline std::optional<Role> parseRole(std::string_view text) {
  if (text == "CUSTOMER") return Role::Customer;
  if (text == "MANAGER") return Role::Manager;
  return std::nullopt;
}

struct User {
  Id id = 0;
  std::string email;
  std::string fullName;
  Role role = Role::Customer;
  std::string phone;
  std::string address;
  Instant createdAt;
};

struct UserInput {
  std::string email;
  std::string fullName;
  Role role = Role::Customer;
  std::string phone;
  std::string address;
};

struct Credentials {
  User user;
  // Kept separate from User so the hash travels only where sign-in checks need it.
  std::string passwordHash;
};

struct RevenueRow {
  TrainRef train;
  std::int64_t ticketsSold = 0;
  std::int64_t revenueCents = 0;
  // Seat-kilometres sold against those offered give BookingService's occupancy percent for the
  // train.
  std::int64_t seatKmSold = 0;
  std::int64_t seatKmOffered = 0;
};

}  // namespace ferrovo::domain
