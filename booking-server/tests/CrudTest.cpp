// Managers' create, read, update and delete of stations, trains, trips and users, and the
// refusals that keep records others depend on.
#include <gtest/gtest.h>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using CrudTest = ServiceTest;

std::string str(Id id) { return std::to_string(id); }

bool listHolds(const Answer& list, Id id) {
  for (const Json& record : list.json)
    if (record.at("id").get<Id>() == id) return true;
  return false;
}

TEST_P(CrudTest, StationRoundTrip) {
  Json body = {{"code", "HUE"},
               {"name", "Huế"},
               {"phone", "+84 234 3822 175"},
               {"address", "2 Bùi Thị Xuân"},
               {"description", "Imperial city"}};
  Answer created = api().post("/stations", body, managerToken_);
  ASSERT_EQ(created.status, 201) << created.body;
  Id id = created.json.at("id").get<Id>();
  Json expected = body;
  expected["id"] = id;
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(created.json.at(key), value) << key;

  EXPECT_EQ(api().get("/stations/" + str(id), managerToken_).json, created.json);
  EXPECT_TRUE(listHolds(api().get("/stations?q=hu", managerToken_), id));
  EXPECT_TRUE(listHolds(api().get("/stations?q=HUẾ", managerToken_), id));
  EXPECT_FALSE(listHolds(api().get("/stations?q=alpha", managerToken_), id));

  Json edited = {
      {"code", "HUE"}, {"name", "Huế City"}, {"phone", ""}, {"address", ""}, {"description", ""}};
  Answer updated = api().put("/stations/" + str(id), edited, managerToken_);
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(api().get("/stations/" + str(id), managerToken_).json.at("name"), "Huế City");

  EXPECT_EQ(api().del("/stations/" + str(id), managerToken_).status, 204);
  EXPECT_EQ(api().get("/stations/" + str(id), managerToken_).status, 404);
  EXPECT_EQ(api().del("/stations/" + str(id), managerToken_).status, 404);
}

TEST_P(CrudTest, TrainMadeFromTheDashboardGetsDefaultCoachesAndNoRoute) {
  Answer created =
      api().post("/trains", Json{{"code", "SE9"}, {"name", "Night Express"}}, managerToken_);
  ASSERT_EQ(created.status, 201) << created.body;
  Id id = created.json.at("id").get<Id>();
  EXPECT_EQ(created.json.at("coachCount"), 4);
  EXPECT_EQ(created.json.at("seatCount"), 198);
  EXPECT_TRUE(created.json.at("route").empty());

  // A trip needs stops, so a train without a route cannot be scheduled yet.
  Answer trip = api().post(
      "/trips", Json{{"code", "SE9-1"}, {"trainId", id}, {"departureDate", "2031-01-01T00:00:00Z"}},
      managerToken_);
  EXPECT_EQ(trip.status, 409);
  EXPECT_EQ(trip.message(), "Train SE9 has no route yet; give it one before scheduling trips");

  Json route = Json::array(
      {Json{{"stationId", net_.d}, {"distanceKm", 0}},
       Json{{"stationId", net_.a}, {"distanceKm", 400}, {"arrivalOffsetMinutes", 300}}});
  Answer routed =
      api().put("/trains/" + str(id),
                Json{{"code", "SE9"}, {"name", "Night Express"}, {"route", route}}, managerToken_);
  ASSERT_EQ(routed.status, 200) << routed.body;
  EXPECT_EQ(routed.json.at("route").size(), 2u);
  EXPECT_EQ(
      api()
          .post("/trips",
                Json{{"code", "SE9-1"}, {"trainId", id}, {"departureDate", "2031-01-01T00:00:00Z"}},
                managerToken_)
          .status,
      201);

  // Renaming stays possible; the route of a train with trips does not change.
  EXPECT_EQ(
      api()
          .put("/trains/" + str(id), Json{{"code", "SE9"}, {"name", "Renamed"}}, managerToken_)
          .json.at("name"),
      "Renamed");
  EXPECT_EQ(api()
                .put("/trains/" + str(id),
                     Json{{"code", "SE9"}, {"name", "Renamed"}, {"route", route}}, managerToken_)
                .status,
            409);
}

TEST_P(CrudTest, TripRoundTripKeepsTheDepartureInstantAndDerivesStops) {
  // The dashboard sends milliseconds; the answer is in whole seconds, UTC.
  Answer created = api().post("/trips",
                              Json{{"code", "T1-20310501"},
                                   {"trainId", net_.train},
                                   {"departureDate", "2031-05-01T01:30:00.000Z"}},
                              managerToken_);
  ASSERT_EQ(created.status, 201) << created.body;
  Id id = created.json.at("id").get<Id>();
  EXPECT_EQ(created.json.at("departureDate"), "2031-05-01T01:30:00Z");
  EXPECT_EQ(created.json.at("trainId").get<Id>(), net_.train);
  EXPECT_EQ(created.json.at("train").at("name"), "Test Express");
  const Json& stops = created.json.at("stations");
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0].at("station").at("id").get<Id>(), net_.a);
  EXPECT_EQ(stops[0].at("departureTime"), "2031-05-01T01:30:00Z");
  EXPECT_TRUE(stops[0].at("arrivalTime").is_null());
  EXPECT_EQ(stops[1].at("arrivalTime"), "2031-05-01T02:30:00Z");
  EXPECT_EQ(stops[1].at("departureTime"), "2031-05-01T02:35:00Z");
  EXPECT_EQ(stops[3].at("arrivalTime"), "2031-05-01T05:50:00Z");
  EXPECT_TRUE(stops[3].at("departureTime").is_null());
  EXPECT_EQ(stops[2].at("distanceKm"), 250);

  // An offset in the input names the same instant.
  Answer moved = api().put("/trips/" + str(id),
                           Json{{"code", "T1-20310501"},
                                {"trainId", net_.train},
                                {"departureDate", "2031-05-01T15:45:00+07:00"}},
                           managerToken_);
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(moved.json.at("departureDate"), "2031-05-01T08:45:00Z");
  EXPECT_EQ(moved.json.at("stations")[1].at("arrivalTime"), "2031-05-01T09:45:00Z");
  EXPECT_EQ(api().get("/trips/" + str(id), managerToken_).json, moved.json);
  EXPECT_TRUE(listHolds(api().get("/trips", managerToken_), id));

  EXPECT_EQ(api().del("/trips/" + str(id), managerToken_).status, 204);
  EXPECT_EQ(api().get("/trips/" + str(id), managerToken_).status, 404);
}

TEST_P(CrudTest, TripSearchFindsTripsLeavingTheOriginOnThatDateInRouteOrder) {
  std::string token = newCustomer("searcher");
  auto search = [&](Id from, Id to, const std::string& date) {
    return api().get("/trips?from=" + str(from) + "&to=" + str(to) + "&date=" + date, token);
  };
  // The trip leaves A at 06:30 and C at 09:15 on 2031-03-10 (UTC timetable).
  EXPECT_EQ(search(net_.a, net_.c, "2031-03-10").json.size(), 1u);
  EXPECT_EQ(search(net_.b, net_.d, "2031-03-10").json.size(), 1u);
  EXPECT_EQ(search(net_.c, net_.a, "2031-03-10").json.size(), 0u);
  EXPECT_EQ(search(net_.a, net_.c, "2031-03-11").json.size(), 0u);
  EXPECT_EQ(search(net_.a, net_.c, "2031-03-09").json.size(), 0u);
  EXPECT_EQ(search(net_.a, net_.a, "2031-03-10").status, 400);
  EXPECT_EQ(search(net_.a, 999999, "2031-03-10").status, 404);
  EXPECT_EQ(api().get("/trips?from=" + str(net_.a) + "&to=" + str(net_.d), token).json.size(), 1u);
}

TEST_P(CrudTest, UserRoundTripKeepsThePasswordUnlessANewOneIsGiven) {
  Json body = {{"email", "clerk@example.test"},
               {"fullName", "Clerk"},
               {"password", "clerk-pass-1"},
               {"role", "MANAGER"},
               {"phone", "0123"},
               {"address", "Station Rd 1"}};
  Answer created = api().post("/users", body, managerToken_);
  ASSERT_EQ(created.status, 201) << created.body;
  Id id = created.json.at("id").get<Id>();
  EXPECT_EQ(created.json.at("role"), "MANAGER");
  EXPECT_EQ(created.json.at("phone"), "0123");
  std::string token = signIn("clerk@example.test", "clerk-pass-1");
  EXPECT_EQ(api().get("/users", token).status, 200);

  Json edited = {{"email", "clerk@example.test"},
                 {"fullName", "Clerk Two"},
                 {"role", "CUSTOMER"},
                 {"phone", ""},
                 {"address", ""}};
  ASSERT_EQ(api().put("/users/" + str(id), edited, managerToken_).status, 200);
  EXPECT_EQ(api().get("/users/" + str(id), managerToken_).json.at("fullName"), "Clerk Two");
  EXPECT_NO_THROW(signIn("clerk@example.test", "clerk-pass-1"));
  // The role change takes effect on the next request, also for sessions already open.
  EXPECT_EQ(api().get("/users", token).status, 403);

  edited["password"] = "clerk-pass-2";
  ASSERT_EQ(api().put("/users/" + str(id), edited, managerToken_).status, 200);
  EXPECT_THROW(signIn("clerk@example.test", "clerk-pass-1"), std::runtime_error);
  EXPECT_NO_THROW(signIn("clerk@example.test", "clerk-pass-2"));

  EXPECT_EQ(api().del("/users/" + str(id), managerToken_).status, 204);
  EXPECT_EQ(api().get("/users/" + str(id), managerToken_).status, 404);
  EXPECT_THROW(signIn("clerk@example.test", "clerk-pass-2"), std::runtime_error);
}

TEST_P(CrudTest, RecordsOthersDependOnAreNotDeleted) {
  std::string customer = newCustomer("holder");
  ASSERT_EQ(book(customer, net_.seats[0], net_.a, net_.b).status, 201);
  Answer users = api().get("/users", managerToken_);
  Id customerId = users.json.back().at("id").get<Id>();

  const struct {
    std::string path;
    std::string message;
  } refusals[] = {
      {"/stations/" + str(net_.b),
       "Station TB is a stop on the route of 1 train(s); it cannot be deleted"},
      {"/trains/" + str(net_.train), "Train T1 has 1 trip(s); delete them first"},
      {"/trips/" + str(net_.trip), "Trip T1-20310310 has 1 ticket(s); it cannot be deleted"},
      {"/users/" + str(customerId), "User " + users.json.back().at("email").get<std::string>() +
                                        " has 1 ticket(s); the account cannot be deleted"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.path);
    Answer answer = api().del(r.path, managerToken_);
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.message(), r.message);
    EXPECT_EQ(api().get(r.path, managerToken_).status, 200);
  }
  EXPECT_EQ(api().get("/tickets/mine", customer).json.size(), 1u);
}

TEST_P(CrudTest, DuplicateCodesAndAddressesConflict) {
  const struct {
    const char* path;
    Json body;
  } duplicates[] = {
      {"/stations", Json{{"code", "ta"}, {"name", "Copy"}}},
      {"/trains", Json{{"code", "T1"}, {"name", "Copy"}}},
      {"/trips", Json{{"code", "T1-20310310"},
                      {"trainId", net_.train},
                      {"departureDate", "2031-03-11T06:30:00Z"}}},
      {"/users", Json{{"email", kManagerEmail},
                      {"fullName", "Copy"},
                      {"role", "MANAGER"},
                      {"password", "copy-password"}}},
  };
  for (const auto& d : duplicates) {
    SCOPED_TRACE(d.path);
    std::size_t before = api().get(d.path, managerToken_).json.size();
    Answer answer = api().post(d.path, d.body, managerToken_);
    EXPECT_EQ(answer.status, 409) << answer.body;
    EXPECT_NE(answer.message().find("already exists"), std::string::npos);
    EXPECT_EQ(api().get(d.path, managerToken_).json.size(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(, CrudTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
