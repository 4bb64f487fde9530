// The interface's page calls from its own origin (ferrovo://localhost, or a development server):
// preflights are answered and every answer, errors included, can be read by the page.
#include <gtest/gtest.h>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using CorsTest = ServiceTest;

// A preflight is sent from each of three origins to three paths. Each must get 204, the same
// origin echoed back, every requested header allowed, and all five methods listed.
TEST_P(CorsTest, PreflightIsAnsweredWithTheHeadersThePageSends) {
  for (const char* origin :
       {"ferrovo://localhost", "http://localhost:3001", "http://127.0.0.1:4173"}) {
    SCOPED_TRACE(origin);
    for (const char* path : {"/tickets/book", "/stations/7", "/trips"}) {
      Answer answer = api().send("OPTIONS", path, "", "",
                                 {{"Origin", origin},
                                  {"Access-Control-Request-Method", "PUT"},
                                  {"Access-Control-Request-Headers",
                                   "access-control-allow-origin,authorization,content-type"}});
      EXPECT_EQ(answer.status, 204);
      EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), origin);
      std::string headers = answer.header("Access-Control-Allow-Headers");
      // Names are found by substring, so any order or separator in the header passes.
      for (const char* name : {"authorization", "content-type", "access-control-allow-origin"})
        EXPECT_NE(headers.find(name), std::string::npos) << name;
      std::string methods = answer.header("Access-Control-Allow-Methods");
      for (const char* method : {"GET", "POST", "PUT", "DELETE", "OPTIONS"})
        EXPECT_NE(methods.find(method), std::string::npos) << method;
    }
  }
}

// The app's origin must come back on a 401, a normal list, a 413 and a 204 delete alike. /health,
// asked without an Origin, gets "*".
TEST_P(CorsTest, AnswersAndErrorsCarryTheAllowedOrigin) {
  const httplib::Headers fromApp = {{"Origin", "ferrovo://localhost"}};
  Answer refused = api().send("GET", "/tickets/mine", "", "", fromApp);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), "ferrovo://localhost");

  Answer listed = api().send("GET", "/stations", "", managerToken_, fromApp);
  EXPECT_EQ(listed.status, 200);
  EXPECT_EQ(listed.header("Access-Control-Allow-Origin"), "ferrovo://localhost");

  Answer tooLarge =
      api().send("POST", "/stations", std::string(100 * 1024, ' '), managerToken_, fromApp);
  EXPECT_EQ(tooLarge.status, 413);
  EXPECT_EQ(tooLarge.header("Access-Control-Allow-Origin"), "ferrovo://localhost");

  // The inner post creates the station without an Origin header. Only the delete is sent as from
  // the app.
  Answer deleted = api().send(
      "DELETE",
      "/stations/" + std::to_string(api()
                                        .post("/stations", Json{{"code", "GONE"}, {"name", "Gone"}},
                                              managerToken_)
                                        .json.at("id")
                                        .get<Id>()),
      "", managerToken_, fromApp);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_EQ(deleted.header("Access-Control-Allow-Origin"), "ferrovo://localhost");

  EXPECT_EQ(api().get("/health").header("Access-Control-Allow-Origin"), "*");
}

INSTANTIATE_TEST_SUITE_P(, CorsTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
