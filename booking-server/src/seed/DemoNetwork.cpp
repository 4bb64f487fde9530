/*
 * Builds a demonstration railway through the catalog, account and booking services. Fixed tables
 * of stations, lines and trains become stations, trains with coaches and timed routes, and 28 days
 * of trips, after which two tickets are booked for the demo customer. Route times come from each
 * stop's distance and the train's average speed plus dwell; a reversed train runs its line from
 * the far end. Nothing is seeded into a store that already has stations, and accounts are created
 * before any catalog data.
 */
#include "seed/DemoNetwork.h"

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "auth/AccountService.h"
#include "domain/BookingService.h"
#include "domain/CatalogService.h"
#include "domain/Timetable.h"
#include "store/Store.h"

namespace ferrovo::seed {

namespace {

using namespace std::chrono;
using domain::Id;

struct StationData {
  const char* code;
  const char* name;
  const char* phone;
  const char* address;
  const char* description;
};

// Fifteen stations: the main line's twelve and the coast branch's three extra stops. Lines refer
// to them by code, so each code here must be unique and match the line tables.
const StationData kStations[] = {
    {"HAN", "Hà Nội", "+84 24 3942 3949", "120 Lê Duẩn, Hoàn Kiếm, Hà Nội",
     "Northern terminus of the main line and start of the coast branch."},
    {"NDI", "Nam Định", "+84 228 3864 621", "Trần Đăng Ninh, Nam Định", "Red River delta city."},
    {"NBI", "Ninh Bình", "+84 229 3873 147", "1 Hoàng Hoa Thám, Ninh Bình",
     "Gateway to the limestone karsts of Tràng An."},
    {"THO", "Thanh Hóa", "+84 237 3853 401", "Dương Đình Nghệ, Thanh Hóa", ""},
    {"VIN", "Vinh", "+84 238 3844 752", "1 Lệ Ninh, Vinh, Nghệ An",
     "Major stop; locomotive change."},
    {"DHO", "Đồng Hới", "+84 232 3836 215", "Tiểu khu 4, Đồng Hới, Quảng Bình",
     "Nearest station to Phong Nha caves."},
    {"HUE", "Huế", "+84 234 3822 175", "2 Bùi Thị Xuân, Huế", "The old imperial capital."},
    {"DNA", "Đà Nẵng", "+84 236 3750 666", "791 Hải Phòng, Thanh Khê, Đà Nẵng",
     "Central hub after the Hải Vân pass."},
    {"QNG", "Quảng Ngãi", "+84 255 3820 280", "204 Nguyễn Chánh, Quảng Ngãi", ""},
    {"DTR", "Diêu Trì", "+84 256 3833 255", "Tuy Phước, Bình Định", "Junction for Quy Nhơn."},
    {"NTR", "Nha Trang", "+84 258 3822 113", "17 Thái Nguyên, Nha Trang, Khánh Hòa",
     "Beach city on the south-central coast."},
    {"SGO", "Sài Gòn", "+84 28 3846 6091", "1 Nguyễn Thông, Quận 3, TP. Hồ Chí Minh",
     "Southern terminus of the main line."},
    {"GLA", "Gia Lâm", "+84 24 3827 1034", "208 Nguyễn Văn Cừ, Long Biên, Hà Nội",
     "First stop east of the Red River on the coast branch."},
    {"HDU", "Hải Dương", "+84 220 3852 340", "Hồng Quang, Hải Dương", ""},
    {"HPH", "Hải Phòng", "+84 225 3921 333", "75 Lương Khánh Thiện, Hải Phòng",
     "Port city; end of the coast branch."},
};

// km is the distance from the line's first stop; the dwell of a line's first and last stops is
// never used by routeFor.
struct LineStop {
  const char* code;
  int km;
  int dwellMinutes;
};

// Distances from Hà Nội along each line.
const std::vector<LineStop> kMainLine = {
    {"HAN", 0, 0},    {"NDI", 87, 4},   {"NBI", 115, 4},   {"THO", 175, 5},
    {"VIN", 319, 10}, {"DHO", 522, 6},  {"HUE", 688, 10},  {"DNA", 791, 12},
    {"QNG", 928, 5},  {"DTR", 1096, 8}, {"NTR", 1315, 10}, {"SGO", 1726, 0},
};
const std::vector<LineStop> kCoastBranch = {
    {"HAN", 0, 0}, {"GLA", 5, 3}, {"HDU", 57, 4}, {"HPH", 102, 0}};

// reversed runs the line from its far end, kmPerHour sets running times and longDistance picks the
// coach set.
struct TrainData {
  const char* code;
  const char* name;
  const std::vector<LineStop>* line;
  bool reversed;
  int departureHour;  // local time
  int departureMinute;
  double kmPerHour;
  bool longDistance;
};

const TrainData kTrains[] = {
    {"SE1", "Thống Nhất SE1", &kMainLine, false, 19, 25, 54.0, true},
    {"SE2", "Thống Nhất SE2", &kMainLine, true, 19, 25, 54.0, true},
    {"SE3", "Thống Nhất SE3", &kMainLine, false, 6, 0, 52.0, true},
    {"SE4", "Thống Nhất SE4", &kMainLine, true, 6, 10, 52.0, true},
    {"HP1", "Hải Phòng Express HP1", &kCoastBranch, false, 6, 0, 46.0, false},
    {"HP2", "Hải Phòng Express HP2", &kCoastBranch, true, 18, 40, 46.0, false},
};

// Long-distance trains get six coaches of 56, 56, 42, 42, 28 and 28 seats (252 in all); the coast
// trains three of 64, 64 and 80 (208).
std::vector<domain::CoachSpec> coachesFor(bool longDistance) {
  if (longDistance) {
    return {{"1", "Soft seat", 56},    {"2", "Soft seat", 56},    {"3", "Hard sleeper", 42},
            {"4", "Hard sleeper", 42}, {"5", "Soft sleeper", 28}, {"6", "Soft sleeper", 28}};
  }
  return {{"1", "Soft seat", 64}, {"2", "Soft seat", 64}, {"3", "Hard seat", 80}};
}

// Running times from distance and an average speed, plus the dwell at each stop.
std::vector<domain::RouteStopSpec> routeFor(const TrainData& train,
                                            const std::map<std::string, Id>& stationIds) {
  // Reversing mirrors distances so km again counts from the new first stop: on the 102 km coast
  // branch HPH becomes 0 and GLA 97.
  std::vector<LineStop> stops = *train.line;
  int lineKm = stops.back().km;
  if (train.reversed) {
    std::vector<LineStop> back(stops.rbegin(), stops.rend());
    for (LineStop& stop : back) stop.km = lineKm - stop.km;
    stops = back;
  }
  std::vector<domain::RouteStopSpec> route;
  // clock counts minutes since departure from the first stop: for SE1 at 54 km/h, NDI at 87 km
  // arrives at lround(96.67) = 97 and departs at 101 after its 4-minute dwell.
  int clock = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // The first stop keeps both offsets at 0; stationIds.at throws std::out_of_range for a code
    // missing from kStations.
    domain::RouteStopSpec entry{stationIds.at(stops[i].code), stops[i].km, 0, 0};
    if (i > 0) {
      clock +=
          static_cast<int>(std::lround((stops[i].km - stops[i - 1].km) * 60.0 / train.kmPerHour));
      entry.arrivalOffsetMinutes = clock;
      bool terminus = i + 1 == stops.size();
      // The terminus gets no dwell, so its arrival and departure offsets are equal.
      clock += terminus ? 0 : stops[i].dwellMinutes;
      entry.departureOffsetMinutes = clock;
    }
    route.push_back(entry);
  }
  return route;
}

// Keeps characters 0-3, 5-6 and 8-9 of the formatted date; for a YYYY-MM-DD text this gives
// YYYYMMDD for trip codes such as SE1-YYYYMMDD.
std::string compactDate(domain::Date day) {
  std::string text = domain::formatDate(day);
  return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
}

}  // namespace

bool seedDemoNetwork(store::Store& store, auth::AccountService& accounts,
                     const DemoAccounts& passwords, domain::Date firstDay, std::ostream& log) {
  if (!store.listStations("").empty()) return false;
  // Both passwords are checked before the first write, so a refused password leaves the store
  // unchanged.
  auth::checkNewPassword(passwords.managerPassword);
  auth::checkNewPassword(passwords.customerPassword);
  // Accounts first: an address already taken stops the seed before anything else is written.
  accounts.createManager(kDemoManagerEmail, passwords.managerPassword, "Ferrovo Manager");
  domain::User customer = accounts.createUser(auth::UserFields{
      kDemoCustomerEmail, "Demo Customer", "CUSTOMER", "", "", passwords.customerPassword});

  domain::CatalogService catalog(store);
  domain::Timetable timetable(kDemoUtcOffsetMinutes);
  // The offset used to time the departures below is also stored as a setting beside them.
  store.putSetting(domain::Timetable::kTimetableOffsetSetting,
                   domain::formatUtcOffset(kDemoUtcOffsetMinutes));

  std::map<std::string, Id> stationIds;
  for (const StationData& s : kStations) {
    stationIds[s.code] =
        catalog.createStation({s.code, s.name, s.phone, s.address, s.description}).id;
  }

  // Each train gets one trip a day for 28 days at its local departure time; tripIds keeps them in
  // day order, so index 1 is the second day. Six trains give 168 trips.
  constexpr int kDays = 28;
  std::map<std::string, std::vector<Id>> tripIds;  // per train code, by day
  for (const TrainData& t : kTrains) {
    domain::Train train =
        catalog.createTrain({t.code, t.name, coachesFor(t.longDistance), routeFor(t, stationIds)});
    for (int day = 0; day < kDays; ++day) {
      domain::Date date = firstDay + days{day};
      domain::Instant departure =
          timetable.startOf(date) + hours{t.departureHour} + minutes{t.departureMinute};
      tripIds[t.code].push_back(
          catalog.createTrip({std::string(t.code) + "-" + compactDate(date), train.id, departure})
              .id);
    }
  }
  log << "Seeded " << std::size(kStations) << " stations, " << std::size(kTrains) << " trains and "
      << std::size(kTrains) * kDays << " trips from " << domain::formatDate(firstDay)
      << " (timetable UTC" << domain::formatUtcOffset(kDemoUtcOffsetMinutes) << ").\n";

  // Two tickets so the customer's list and the revenue report start with something in them.
  domain::BookingService booking(store);
  // Returns the first seat of coach index coachIndex still free for the leg, in the order seats()
  // lists them, or Id 0 when none is.
  auto firstSeatOfCoach = [&](Id tripId, Id from, Id to, int coachIndex) {
    for (const domain::SeatState& seat : booking.seats(tripId, from, to).seats)
      if (seat.coachIndex == coachIndex && seat.available) return seat.seatId;
    return Id{0};
  };
  // SE1's trip on the second day and HP1's trip on the fourth; at() throws if that day does not
  // exist.
  Id se1 = tripIds["SE1"].at(1);
  booking.book(customer.id, se1, firstSeatOfCoach(se1, stationIds["HAN"], stationIds["HUE"], 5),
               stationIds["HAN"], stationIds["HUE"]);
  Id hp1 = tripIds["HP1"].at(3);
  booking.book(customer.id, hp1, firstSeatOfCoach(hp1, stationIds["HAN"], stationIds["HPH"], 1),
               stationIds["HAN"], stationIds["HPH"]);
  return true;
}

}  // namespace ferrovo::seed
