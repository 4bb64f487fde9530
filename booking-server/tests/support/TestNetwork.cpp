#include "support/TestNetwork.h"

#include <atomic>
#include <fstream>
#include <iostream>
#include <sstream>

namespace ferrovo::testing {

namespace {

Id idOf(const Answer& answer) {
  if (answer.status != 201 && answer.status != 200)
    throw std::runtime_error("setup request failed with " + std::to_string(answer.status) + ": " +
                             answer.body);
  return answer.json.at("id").get<Id>();
}

}  // namespace

void ServiceTest::SetUp() {
  if (GetParam() == Backend::Postgresql && !postgresqlAvailable()) GTEST_SKIP() << kNoPostgresql;
  database_ = std::make_unique<TestDatabase>(GetParam(), dir_);
  db_ = database_->location();
  CommandResult made = runBookingServer({"create-manager", "--db", db_, "--email", kManagerEmail,
                                         "--name", "Test Manager", "--hash-cost", "test"},
                                        std::string(kManagerPassword) + "\n");
  ASSERT_EQ(made.exitStatus, 0) << made.output;
  startServer();
  managerToken_ = signIn(kManagerEmail, kManagerPassword);
  net_ = buildNetwork();
}

void ServiceTest::TearDown() {
  stopServer();
  std::ifstream log(dir_.file("server.log"));
  std::stringstream text;
  text << log.rdbuf();
  if (database_ && !database_->password().empty()) {
    EXPECT_EQ(text.str().find(database_->password()), std::string::npos)
        << "the server log shows the database password";
  }
  database_.reset();
  if (HasFailure()) {
    std::string tail = text.str();
    if (tail.size() > 4000) tail = tail.substr(tail.size() - 4000);
    std::cerr << "--- server log (end) ---\n" << tail << "\n";
  }
}

void ServiceTest::startServer(const std::vector<std::string>& extraArgs) {
  server_.reset();
  server_ = std::make_unique<ServerProcess>(db_, dir_.file("server.log"), extraArgs);
  api_ = std::make_unique<ApiClient>(server_->port());
}

std::string ServiceTest::signIn(const std::string& email, const std::string& password) const {
  Answer answer = api_->post("/auth/login", Json{{"email", email}, {"password", password}});
  if (answer.status != 200) throw std::runtime_error("sign-in failed: " + answer.body);
  return answer.json.at("accessToken").get<std::string>();
}

std::string ServiceTest::newCustomer(const std::string& name) const {
  static std::atomic<int> counter{0};
  std::string email = name + "." + std::to_string(counter++) + "@example.test";
  Answer answer =
      api_->post("/auth/register",
                 Json{{"email", email}, {"password", "customer-password"}, {"fullName", name}});
  if (answer.status != 201) throw std::runtime_error("registration failed: " + answer.body);
  return answer.json.at("accessToken").get<std::string>();
}

Answer ServiceTest::book(const std::string& token, Id seat, Id from, Id to, Id trip) const {
  return api_->post("/tickets/book",
                    Json{{"tripId", trip == 0 ? net_.trip : trip},
                         {"seatId", seat},
                         {"fromStationId", from},
                         {"toStationId", to}},
                    token);
}

Answer ServiceTest::cancel(const std::string& token, Id ticket) const {
  return api_->post("/tickets/cancel", Json{{"ticketId", ticket}}, token);
}

TestNetwork ServiceTest::buildNetwork() {
  TestNetwork net;
  auto station = [&](const char* code, const char* name) {
    return idOf(api_->post("/stations", Json{{"code", code}, {"name", name}}, managerToken_));
  };
  net.a = station("TA", "Alpha");
  net.b = station("TB", "Bravo");
  net.c = station("TC", "Charlie");
  net.d = station("TD", "Delta");
  Json train = {
      {"code", "T1"},
      {"name", "Test Express"},
      {"coaches", Json::array({Json{{"code", "C1"}, {"seatType", "Soft seat"}, {"seatCount", 4}},
                               Json{{"code", "C2"}, {"seatType", "Sleeper"}, {"seatCount", 2}}})},
      {"route",
       Json::array(
           {Json{{"stationId", net.a}, {"distanceKm", 0}},
            Json{{"stationId", net.b},
                 {"distanceKm", 100},
                 {"arrivalOffsetMinutes", 60},
                 {"departureOffsetMinutes", 65}},
            Json{{"stationId", net.c},
                 {"distanceKm", 250},
                 {"arrivalOffsetMinutes", 160},
                 {"departureOffsetMinutes", 165}},
            Json{{"stationId", net.d}, {"distanceKm", 400}, {"arrivalOffsetMinutes", 260}}})}};
  net.train = idOf(api_->post("/trains", train, managerToken_));
  net.trip = idOf(api_->post(
      "/trips",
      Json{{"code", "T1-20310310"}, {"trainId", net.train}, {"departureDate", kTripDeparture}},
      managerToken_));
  Answer seats = api_->get("/seats/available?tripId=" + std::to_string(net.trip) +
                               "&from=" + std::to_string(net.a) + "&to=" + std::to_string(net.d),
                           managerToken_);
  for (const Json& seat : seats.json.at("seats")) net.seats.push_back(seat.at("seatId").get<Id>());
  return net;
}

}  // namespace ferrovo::testing
