// The demo railway: seeded once, with passwords generated and printed, and bookable at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

#include "domain/Instant.h"
#include "support/ApiClient.h"
#include "support/ServerProcess.h"
#include "support/TestDatabase.h"

namespace ferrovo::testing {
namespace {

std::string passwordOf(const std::string& output, const std::string& email) {
  std::smatch match;
  std::regex line(email + " password: (\\S+)");
  if (!std::regex_search(output, match, line)) return "";
  return match[1];
}

using DemoSeedTest = ::testing::TestWithParam<Backend>;

TEST_P(DemoSeedTest, GeneratesPasswordsAndMakesABookableRailway) {
  if (GetParam() == Backend::Postgresql && !postgresqlAvailable()) GTEST_SKIP() << kNoPostgresql;
  TempDir dir;
  TestDatabase database(GetParam(), dir);
  const std::string& db = database.location();
  ::unsetenv("FERROVO_DEMO_MANAGER_PASSWORD");
  ::unsetenv("FERROVO_DEMO_CUSTOMER_PASSWORD");
  CommandResult seeded = runBookingServer({"seed-demo", "--db", db, "--hash-cost", "test"});
  ASSERT_EQ(seeded.exitStatus, 0) << seeded.output;
  std::string managerPassword = passwordOf(seeded.output, "manager@ferrovo.test");
  std::string customerPassword = passwordOf(seeded.output, "customer@ferrovo.test");
  ASSERT_GE(managerPassword.size(), 16u) << seeded.output;
  ASSERT_GE(customerPassword.size(), 16u);
  EXPECT_NE(managerPassword, customerPassword);

  CommandResult again = runBookingServer({"seed-demo", "--db", db, "--hash-cost", "test"});
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_NE(again.output.find("nothing was seeded"), std::string::npos);
  EXPECT_EQ(again.output.find("password:"), std::string::npos);
  if (!database.password().empty()) {
    EXPECT_EQ(seeded.output.find(database.password()), std::string::npos);
    EXPECT_EQ(again.output.find(database.password()), std::string::npos);
  }

  ServerProcess server(db, dir.file("server.log"));
  ApiClient api(server.port());
  Answer manager = api.post("/auth/login",
                            Json{{"email", "manager@ferrovo.test"}, {"password", managerPassword}});
  ASSERT_EQ(manager.status, 200);
  EXPECT_EQ(manager.json.at("user").at("role"), "MANAGER");
  Answer customer = api.post(
      "/auth/login", Json{{"email", "customer@ferrovo.test"}, {"password", customerPassword}});
  ASSERT_EQ(customer.status, 200);
  std::string token = customer.json.at("accessToken").get<std::string>();

  Answer stations = api.get("/stations", token);
  ASSERT_GE(stations.json.size(), 12u);
  auto idOf = [&](const char* code) {
    for (const Json& s : stations.json)
      if (s.at("code") == code) return s.at("id").get<std::int64_t>();
    return std::int64_t{0};
  };
  EXPECT_EQ(api.get("/trains", token).json.size(), 6u);
  EXPECT_EQ(api.get("/tickets/mine", token).json.size(), 2u);

  // Tomorrow in the railway's local time (UTC+07:00): southbound trips from Huế to Nha Trang.
  domain::Instant tomorrow = domain::currentInstant() + std::chrono::hours(7 + 24);
  std::string date = domain::formatInstant(tomorrow).substr(0, 10);
  Answer trips = api.get("/trips?from=" + std::to_string(idOf("HUE")) +
                             "&to=" + std::to_string(idOf("NTR")) + "&date=" + date,
                         token);
  ASSERT_EQ(trips.status, 200);
  ASSERT_EQ(trips.json.size(), 2u) << trips.body;
  const Json& trip = trips.json[0];
  EXPECT_EQ(trip.at("stations").size(), 12u);

  Answer seats =
      api.get("/seats/available?tripId=" + std::to_string(trip.at("id").get<int>()) +
                  "&from=" + std::to_string(idOf("HUE")) + "&to=" + std::to_string(idOf("NTR")),
              token);
  ASSERT_EQ(seats.status, 200);
  EXPECT_EQ(seats.json.at("seats").size(), 252u);
  Answer ticket = api.post("/tickets/book",
                           Json{{"tripId", trip.at("id")},
                                {"seatId", seats.json.at("seats")[10].at("seatId")},
                                {"fromStationId", idOf("HUE")},
                                {"toStationId", idOf("NTR")}},
                           token);
  EXPECT_EQ(ticket.status, 201) << ticket.body;
  EXPECT_EQ(ticket.json.at("priceCents"), seats.json.at("priceCents"));
}

INSTANTIATE_TEST_SUITE_P(, DemoSeedTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
