// Malformed, mistyped, missing, unknown and hostile input: a clear 4xx JSON message, no change,
// and the server keeps serving.
#include <gtest/gtest.h>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using BadInputTest = ServiceTest;

std::string str(Id id) { return std::to_string(id); }

// Every bad request is sent, then a full snapshot is compared with the one taken first. Any
// refused request that left a trace fails the test, and the server must still answer /health
// afterwards.
TEST_P(BadInputTest, RefusedWithAClearMessageAndNothingChanges) {
  std::string customer = newCustomer("prober");
  // Gathers the manager's view of stations, trains, trips and users, plus the prober's tickets,
  // into one JSON object keyed by path.
  auto snapshot = [&] {
    Json all = Json::object();
    for (const char* path : {"/stations", "/trains", "/trips", "/users"})
      all[path] = api().get(path, managerToken_).json;
    all["tickets"] = api().get("/tickets/mine", customer).json;
    return all;
  };
  Json before = snapshot();

  const std::string trip = str(net_.trip);
  const std::string seat = str(net_.seats[0]);
  // Builds the body as raw text, so ids can be sent exactly as given. For example, booking("1.5",
  // seat, a, c) sends "tripId":1.5, and booking("null", ...) sends a JSON null.
  auto booking = [&](const std::string& tripId, const std::string& seatId, const std::string& from,
                     const std::string& to) {
    return R"({"tripId":)" + tripId + R"(,"seatId":)" + seatId + R"(,"fromStationId":)" + from +
           R"(,"toStationId":)" + to + "}";
  };
  const std::string a = str(net_.a);
  const std::string c = str(net_.c);
  // A 10000-character name stays under the body limit and gets 400 for the name. The 70 KiB body
  // in the oversized case gets 413 instead. The 60000 brackets test nesting depth.
  const std::string longName(10000, 'x');
  const std::string deepNesting(60000, '[');

  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    bool asManager;
    int status;
    std::string message;  // expected to appear in the answer's message
  };
  // Each message is searched for as a substring of the answer's message, not compared whole.
  const Case cases[] = {
      {"truncated JSON", "POST", "/stations", R"({"code":"X")", true, 400, "not valid JSON"},
      {"not an object", "POST", "/stations", "[1,2]", true, 400, "must be a JSON object"},
      {"empty body", "POST", "/tickets/book", "", false, 400, "not valid JSON"},
      {"deep nesting", "POST", "/stations", deepNesting, true, 400, "not valid JSON"},
      {"invalid UTF-8", "POST", "/stations", "{\"code\":\"\xff\xfe\",\"name\":\"x\"}", true, 400,
       "not valid JSON"},
      {"number for text", "POST", "/stations", R"({"code":5,"name":"X"})", true, 400,
       "code must be a text"},
      {"missing member", "POST", "/stations", R"({"name":"X"})", true, 400, "code is required"},
      {"blank member", "POST", "/stations", R"({"code":"  ","name":"X"})", true, 400,
       "code is required"},
      {"huge text", "POST", "/stations", R"({"code":"BIG","name":")" + longName + "\"}", true, 400,
       "name is too long"},
      {"oversized body", "POST", "/stations",
       R"({"code":"BIG","name":")" + std::string(70 * 1024, 'y') + "\"}", true, 413, "too large"},
      {"text for id", "POST", "/tickets/book", booking("\"1\"", seat, a, c), false, 400,
       "tripId must be an integer"},
      {"fraction for id", "POST", "/tickets/book", booking("1.5", seat, a, c), false, 400,
       "tripId must be an integer"},
      {"negative id", "POST", "/tickets/book", booking("-3", seat, a, c), false, 400,
       "tripId must be a positive integer"},
      {"id out of range", "POST", "/tickets/book", booking("18446744073709551615", seat, a, c),
       false, 400, "tripId is out of range"},
      {"null id", "POST", "/tickets/book", booking("null", seat, a, c), false, 400,
       "tripId is required"},
      {"unknown trip", "POST", "/tickets/book", booking("999999", seat, a, c), false, 404,
       "Trip 999999 not found"},
      {"unknown seat", "POST", "/tickets/book", booking(trip, "999999", a, c), false, 404,
       "Seat 999999 is not on this trip's train"},
      {"station off the route", "POST", "/tickets/book", booking(trip, seat, "999999", c), false,
       400, "is not a stop of trip"},
      {"unknown ticket", "POST", "/tickets/cancel", R"({"ticketId":999999})", false, 404,
       "Ticket 999999 not found"},
      {"seats without query", "GET", "/seats/available", "", false, 400,
       "Query parameter tripId is required"},
      {"seats with text id", "GET", "/seats/available?tripId=abc&from=1&to=2", "", false, 400,
       "tripId must be a positive integer"},
      {"search without destination", "GET", "/trips?from=" + a, "", false, 400,
       "Query parameter to is required"},
      {"search with bad date", "GET", "/trips?from=" + a + "&to=" + c + "&date=2031-02-30", "",
       false, 400, "YYYY-MM-DD"},
      {"report without dates", "GET", "/reports/train-revenue", "", true, 400,
       "startDate is required"},
      {"report backwards", "GET", "/reports/train-revenue?startDate=2031-12-31&endDate=2031-01-01",
       "", true, 400, "endDate must not be before startDate"},
      {"id not a number", "GET", "/stations/abc", "", false, 400, "positive integer"},
      {"unknown station", "GET", "/stations/999999", "", false, 404, "Station 999999 not found"},
      {"unknown endpoint", "GET", "/nowhere", "", false, 404, "No such endpoint"},
      {"departure without zone", "PUT", "/trips/" + trip,
       R"({"code":"T1-20310310","trainId":)" + str(net_.train) +
           R"(,"departureDate":"2031-03-10T06:30:00"})",
       true, 400, "departureDate must be an ISO-8601 date and time with a zone"},
      {"empty departure", "POST", "/trips",
       R"({"code":"NEW","trainId":)" + str(net_.train) + R"(,"departureDate":""})", true, 400,
       "departureDate is required"},
      {"train id 0", "POST", "/trips",
       R"({"code":"NEW","trainId":0,"departureDate":"2031-01-01T00:00:00Z"})", true, 400,
       "trainId must be a positive integer"},
      {"unknown train", "POST", "/trips",
       R"({"code":"NEW","trainId":999999,"departureDate":"2031-01-01T00:00:00Z"})", true, 404,
       "Train 999999 not found"},
      {"unknown role", "POST", "/users",
       R"({"email":"r@example.test","fullName":"R R","role":"ADMIN","password":"long-enough"})",
       true, 400, "role must be CUSTOMER or MANAGER"},
      {"user without password", "POST", "/users",
       R"({"email":"r@example.test","fullName":"R R","role":"CUSTOMER"})", true, 400,
       "password is required"},
      {"short password", "POST", "/auth/register",
       R"({"email":"s@example.test","password":"short","fullName":"Shorty"})", false, 400,
       "Password must be at least 8 characters"},
      {"bad email", "POST", "/auth/register",
       R"({"email":"nobody@localhost","password":"long-enough","fullName":"Nobody"})", false, 400,
       "Please enter a valid email address"},
      {"short name", "POST", "/auth/register",
       R"({"email":"n@example.test","password":"long-enough","fullName":"  N  "})", false, 400,
       "Full name is too short"},
      {"route stop twice", "POST", "/trains",
       R"({"code":"LOOP","name":"Loop","route":[{"stationId":)" + a +
           R"(,"distanceKm":0},{"stationId":)" + a +
           R"(,"distanceKm":5,"arrivalOffsetMinutes":5}]})",
       true, 400, "appears twice in the route"},
      {"route running backwards", "POST", "/trains",
       R"({"code":"BACK","name":"Back","route":[{"stationId":)" + a +
           R"(,"distanceKm":0},{"stationId":)" + c +
           R"(,"distanceKm":5,"arrivalOffsetMinutes":-5}]})",
       true, 400, "Route times must run forward"},
      {"coach without seats", "POST", "/trains",
       R"({"code":"EMPTY","name":"Empty","coaches":[{"code":"1","seatType":"Soft seat","seatCount":0}]})",
       true, 400, "A coach has from 1 to 200 seats"},
  };
  // The manager token is used for manager-only endpoints so the request reaches validation instead
  // of stopping at 403.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer = api().send(c.method, c.path, c.body, c.asManager ? managerToken_ : customer);
    EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 300);
    // Every refusal, including 404, 413 and an unknown endpoint, must be sent as JSON.
    EXPECT_NE(answer.header("Content-Type").find("application/json"), std::string::npos);
    EXPECT_NE(answer.message().find(c.message), std::string::npos)
        << "message: " << answer.message().substr(0, 300);
  }

  // The whole state must match the snapshot taken before any bad request.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(api().get("/health").status, 200);
}

// Text full of quotes and SQL words is stored and returned as given. A search matches it only as
// literal text.
TEST_P(BadInputTest, HostileTextsAreStoredAndSearchedAsPlainText) {
  const std::string hostile = "Robert'); DROP TABLE stations;--";
  Answer created = api().post("/stations", Json{{"code", "SQL"}, {"name", hostile}}, managerToken_);
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.json.at("name"), hostile);

  // The query decodes to "'); DROP", which finds exactly the one station whose name holds it.
  Answer found = api().get("/stations?q=%27%29%3B%20DROP", managerToken_);
  ASSERT_EQ(found.status, 200);
  ASSERT_EQ(found.json.size(), 1u);
  EXPECT_EQ(found.json[0].at("name"), hostile);
  // "' OR 1=1 --" is searched as plain text and matches nothing.
  EXPECT_EQ(api().get("/stations?q=%27%20OR%201%3D1%20--", managerToken_).json.size(), 0u);
  // A lone percent sign matches no station, so it is not taken as a wildcard.
  EXPECT_EQ(api().get("/stations?q=%25", managerToken_).json.size(), 0u);
  // The full list must hold five stations, so no station was lost along the way.
  EXPECT_EQ(api().get("/stations", managerToken_).json.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(, BadInputTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
