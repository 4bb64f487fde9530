// The members of every answer, in the order they are sent, with their JSON types.
#include <gtest/gtest.h>

#include <regex>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using ProtocolShapesTest = ServiceTest;

std::string str(Id id) { return std::to_string(id); }

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

using Keys = std::vector<std::string>;

bool isInstant(const Json& value) {
  static const std::regex instant(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
  return value.is_string() && std::regex_match(value.get<std::string>(), instant);
}

void expectRef(const Json& ref) {
  EXPECT_EQ(keysOf(ref), (Keys{"id", "code", "name"}));
  EXPECT_TRUE(ref.at("id").is_number_integer());
}

TEST_P(ProtocolShapesTest, AccountAnswers) {
  Answer registered = api().post("/auth/register", Json{{"email", "shape@example.test"},
                                                        {"password", "shape-password"},
                                                        {"fullName", "Shape Tester"}});
  ASSERT_EQ(registered.status, 201);
  EXPECT_NE(registered.header("Content-Type").find("application/json"), std::string::npos);
  Answer signedIn = api().post(
      "/auth/login", Json{{"email", "shape@example.test"}, {"password", "shape-password"}});
  ASSERT_EQ(signedIn.status, 200);
  for (const Answer* answer : {&registered, &signedIn}) {
    EXPECT_EQ(keysOf(answer->json), (Keys{"accessToken", "user"}));
    EXPECT_EQ(answer->json.at("accessToken").get<std::string>().size(), 43u);
    EXPECT_EQ(keysOf(answer->json.at("user")), (Keys{"id", "email", "fullName", "role"}));
    EXPECT_TRUE(answer->json.at("user").at("id").is_number_integer());
    EXPECT_EQ(answer->json.at("user").at("role"), "CUSTOMER");
  }
  EXPECT_NE(registered.json.at("accessToken"), signedIn.json.at("accessToken"));

  Answer users = api().get("/users", managerToken_);
  ASSERT_EQ(users.status, 200);
  ASSERT_GE(users.json.size(), 2u);
  EXPECT_EQ(keysOf(users.json[0]),
            (Keys{"id", "email", "fullName", "role", "phone", "address", "createdAt"}));
  EXPECT_TRUE(isInstant(users.json[0].at("createdAt")));
}

TEST_P(ProtocolShapesTest, CatalogAnswers) {
  Answer stations = api().get("/stations", managerToken_);
  ASSERT_EQ(stations.status, 200);
  ASSERT_EQ(stations.json.size(), 4u);
  EXPECT_EQ(keysOf(stations.json[0]),
            (Keys{"id", "code", "name", "phone", "address", "description"}));
  EXPECT_EQ(stations.json[0].at("phone"), "");

  Answer trains = api().get("/trains", managerToken_);
  ASSERT_EQ(trains.json.size(), 1u);
  const Json& train = trains.json[0];
  EXPECT_EQ(keysOf(train),
            (Keys{"id", "code", "name", "coachCount", "seatCount", "coaches", "route"}));
  EXPECT_EQ(train.at("seatCount"), 6);
  EXPECT_EQ(keysOf(train.at("coaches")[0]), (Keys{"id", "code", "index", "seatType", "seatCount"}));
  EXPECT_EQ(keysOf(train.at("route")[1]), (Keys{"station", "stopOrder", "distanceKm",
                                                "arrivalOffsetMinutes", "departureOffsetMinutes"}));

  for (const std::string& path : {std::string("/trips"), "/trips?from=" + str(net_.b) + "&to=" +
                                                             str(net_.d) + "&date=2031-03-10"}) {
    SCOPED_TRACE(path);
    Answer trips = api().get(path, managerToken_);
    ASSERT_EQ(trips.status, 200);
    ASSERT_EQ(trips.json.size(), 1u);
    const Json& trip = trips.json[0];
    EXPECT_EQ(keysOf(trip), (Keys{"id", "code", "trainId", "departureDate", "train", "stations"}));
    EXPECT_EQ(trip.at("departureDate"), kTripDeparture);
    expectRef(trip.at("train"));
    ASSERT_EQ(trip.at("stations").size(), 4u);
    for (const Json& stop : trip.at("stations")) {
      EXPECT_EQ(keysOf(stop),
                (Keys{"station", "stopOrder", "arrivalTime", "departureTime", "distanceKm"}));
      expectRef(stop.at("station"));
    }
    EXPECT_TRUE(isInstant(trip.at("stations")[1].at("arrivalTime")));
  }
}

TEST_P(ProtocolShapesTest, SeatAndTicketAnswers) {
  std::string token = newCustomer("shaper");
  Answer seats = api().get(
      "/seats/available?tripId=" + str(net_.trip) + "&from=" + str(net_.a) + "&to=" + str(net_.c),
      token);
  ASSERT_EQ(seats.status, 200);
  EXPECT_EQ(keysOf(seats.json), (Keys{"seats", "priceCents"}));
  EXPECT_TRUE(seats.json.at("priceCents").is_number_integer());
  ASSERT_EQ(seats.json.at("seats").size(), 6u);
  for (const Json& seat : seats.json.at("seats")) {
    EXPECT_EQ(keysOf(seat), (Keys{"seatId", "coachId", "coachCode", "coachIndex", "seatNumber",
                                  "seatType", "available"}));
    EXPECT_TRUE(seat.at("seatNumber").is_string());
    EXPECT_TRUE(seat.at("available").get<bool>());
  }
  EXPECT_EQ(seats.json.at("seats")[4].at("coachCode"), "C2");
  EXPECT_EQ(seats.json.at("seats")[4].at("coachIndex"), 2);
  EXPECT_EQ(seats.json.at("seats")[4].at("seatType"), "Sleeper");

  Answer booked = book(token, net_.seats[4], net_.a, net_.c);
  ASSERT_EQ(booked.status, 201);
  Answer older = book(token, net_.seats[0], net_.c, net_.d);
  ASSERT_EQ(older.status, 201);
  const Json& ticket = booked.json;
  EXPECT_EQ(keysOf(ticket),
            (Keys{"id", "status", "priceCents", "bookedAt", "canceledAt", "departureTime",
                  "arrivalTime", "trip", "fromStation", "toStation", "seat"}));
  EXPECT_EQ(ticket.at("status"), "BOOKED");
  EXPECT_TRUE(isInstant(ticket.at("bookedAt")));
  EXPECT_TRUE(ticket.at("canceledAt").is_null());
  EXPECT_EQ(ticket.at("departureTime"), kTripDeparture);
  EXPECT_EQ(keysOf(ticket.at("trip")), (Keys{"id", "code", "departureDate", "train"}));
  expectRef(ticket.at("trip").at("train"));
  expectRef(ticket.at("fromStation"));
  EXPECT_EQ(ticket.at("toStation").at("name"), "Charlie");
  EXPECT_EQ(keysOf(ticket.at("seat")), (Keys{"id", "number", "type", "coach"}));
  EXPECT_EQ(ticket.at("seat").at("number"), "1");
  EXPECT_EQ(keysOf(ticket.at("seat").at("coach")), (Keys{"id", "code", "index"}));

  Answer mine = api().get("/tickets/mine", token);
  ASSERT_EQ(mine.json.size(), 2u);
  // Newest first.
  EXPECT_EQ(mine.json[0].at("id"), older.json.at("id"));
  EXPECT_EQ(mine.json[1], booked.json);

  Answer canceled = cancel(token, booked.json.at("id").get<Id>());
  ASSERT_EQ(canceled.status, 200);
  EXPECT_EQ(keysOf(canceled.json), keysOf(ticket));
  EXPECT_TRUE(isInstant(canceled.json.at("canceledAt")));
}

TEST_P(ProtocolShapesTest, RevenueReportCountsBookedTicketsOfTripsInThePeriod) {
  std::string token = newCustomer("payer");
  ASSERT_EQ(book(token, net_.seats[0], net_.a, net_.c).status, 201);  // 250 km, 1080 cents
  ASSERT_EQ(book(token, net_.seats[1], net_.b, net_.d).status, 201);  // 300 km, 1250 cents
  Answer dropped = book(token, net_.seats[2], net_.a, net_.d);
  ASSERT_EQ(dropped.status, 201);
  ASSERT_EQ(cancel(token, dropped.json.at("id").get<Id>()).status, 200);
  Id other = api()
                 .post("/trains", Json{{"code", "Z9"}, {"name", "Idle"}}, managerToken_)
                 .json.at("id")
                 .get<Id>();

  Answer report =
      api().get("/reports/train-revenue?startDate=2031-03-10&endDate=2031-03-10", managerToken_);
  ASSERT_EQ(report.status, 200);
  ASSERT_EQ(report.json.size(), 2u);
  const Json& row = report.json[0];
  EXPECT_EQ(keysOf(row), (Keys{"trainId", "trainCode", "trainName", "ticketsSold", "priceCents",
                               "occupancyRate"}));
  EXPECT_EQ(row.at("trainId").get<Id>(), net_.train);
  EXPECT_EQ(row.at("ticketsSold"), 2);
  EXPECT_EQ(row.at("priceCents"), 1080 + 1250);
  // Seat-km sold over seat-km offered: (250 + 300) / (6 seats x 400 km) = 22.92 %.
  EXPECT_DOUBLE_EQ(row.at("occupancyRate").get<double>(), 22.92);
  EXPECT_EQ(report.json[1].at("trainId").get<Id>(), other);
  EXPECT_EQ(report.json[1].at("ticketsSold"), 0);
  EXPECT_TRUE(report.json[1].at("occupancyRate").is_number());

  Answer outside =
      api().get("/reports/train-revenue?startDate=2031-03-11&endDate=2031-12-31", managerToken_);
  EXPECT_EQ(outside.json[0].at("priceCents"), 0);
}

TEST_P(ProtocolShapesTest, ChangesAnswerWithTheRecordAndDeletesWithNoContent) {
  Answer created = api().post("/stations", Json{{"code", "NEW"}, {"name", "New"}}, managerToken_);
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(keysOf(created.json), (Keys{"id", "code", "name", "phone", "address", "description"}));
  Answer updated = api().put("/stations/" + str(created.json.at("id").get<Id>()),
                             Json{{"code", "NEW"}, {"name", "Newer"}}, managerToken_);
  EXPECT_EQ(updated.status, 200);
  EXPECT_EQ(updated.json.at("name"), "Newer");
  Answer deleted = api().del("/stations/" + str(created.json.at("id").get<Id>()), managerToken_);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_TRUE(deleted.body.empty());

  Answer error = api().get("/stations/999999", managerToken_);
  EXPECT_EQ(keysOf(error.json), (Keys{"message"}));
}

INSTANTIATE_TEST_SUITE_P(, ProtocolShapesTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
