// Who may do what: nobody without a valid token, managers alone for changes, users and reports,
// and a ticket only for its owner.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using AccessControlTest = ServiceTest;

std::string str(Id id) { return std::to_string(id); }

// Each row is called three times, first with the empty token (no session), then as a customer,
// then as the manager. The answers are compared with 401 and with the row's two expected statuses.
TEST_P(AccessControlTest, EachEndpointAnswersNoTokenCustomerAndManagerAsItShould) {
  std::string customer = newCustomer("customer");
  // Shared counter behind fresh(), so every call yields a new code. The two spare stations get SP0
  // and SP1. The create rows then draw N2 to N4, TR5 to TR7, TRIP8 to TRIP10 and u11 to u13, one
  // per call.
  int created = 0;
  auto fresh = [&created](const char* prefix) { return prefix + std::to_string(created++); };
  // Spare targets are made by the manager before any row runs. The update and delete rows each act
  // on their own entity and never on the shared network.
  auto spareStation = [&] {
    return api()
        .post("/stations", Json{{"code", fresh("SP")}, {"name", "Spare"}}, managerToken_)
        .json.at("id")
        .get<Id>();
  };
  Id stationToEdit = spareStation();
  Id stationToDelete = spareStation();
  // The update train row later resubmits code "X1" for this train, so that update changes only the
  // name.
  Id trainToEdit = api()
                       .post("/trains", Json{{"code", "X1"}, {"name", "X"}}, managerToken_)
                       .json.at("id")
                       .get<Id>();
  Id trainToDelete = api()
                         .post("/trains", Json{{"code", "X2"}, {"name", "X"}}, managerToken_)
                         .json.at("id")
                         .get<Id>();
  // Spare trips run on the network's train with a fixed departure of 2031-04-01. The update trip
  // row writes SPARE-1 back to tripToEdit with the departure a day later.
  auto spareTrip = [&](const char* code) {
    return api()
        .post(
            "/trips",
            Json{
                {"code", code}, {"trainId", net_.train}, {"departureDate", "2031-04-01T05:00:00Z"}},
            managerToken_)
        .json.at("id")
        .get<Id>();
  };
  Id tripToEdit = spareTrip("SPARE-1");
  Id tripToDelete = spareTrip("SPARE-2");
  auto spareUser = [&](const char* email) {
    return api()
        .post("/users",
              Json{{"email", email},
                   {"fullName", "Spare User"},
                   {"role", "CUSTOMER"},
                   {"password", "spare-password"}},
              managerToken_)
        .json.at("id")
        .get<Id>();
  };
  Id userToEdit = spareUser("edit@example.test");
  Id userToDelete = spareUser("delete@example.test");

  // call performs one request with the given token. customerStatus and managerStatus are the
  // statuses each role must get.
  struct Row {
    const char* name;
    std::function<Answer(const std::string& token)> call;
    int customerStatus;
    int managerStatus;
  };
  // Seats are asked for the network's trip from a to d. The trip search runs from a to c on
  // 2031-03-10.
  const std::string seatsQuery =
      "/seats/available?tripId=" + str(net_.trip) + "&from=" + str(net_.a) + "&to=" + str(net_.d);
  const std::string searchQuery =
      "/trips?from=" + str(net_.a) + "&to=" + str(net_.c) + "&date=2031-03-10";
  // Read rows and /tickets/mine expect 200 for both roles. Every change, user and report row
  // expects 403 for the customer and 201, 200 or 204 for the manager.
  const Row rows[] = {
      {"list stations", [&](auto t) { return api().get("/stations", t); }, 200, 200},
      {"search stations", [&](auto t) { return api().get("/stations?q=al", t); }, 200, 200},
      {"read station", [&](auto t) { return api().get("/stations/" + str(net_.a), t); }, 200, 200},
      {"list trains", [&](auto t) { return api().get("/trains", t); }, 200, 200},
      {"list trips", [&](auto t) { return api().get("/trips", t); }, 200, 200},
      {"search trips", [&](auto t) { return api().get(searchQuery, t); }, 200, 200},
      {"read trip", [&](auto t) { return api().get("/trips/" + str(net_.trip), t); }, 200, 200},
      {"seats", [&](auto t) { return api().get(seatsQuery, t); }, 200, 200},
      {"my tickets", [&](auto t) { return api().get("/tickets/mine", t); }, 200, 200},
      {"create station",
       [&](auto t) {
         // fresh runs on each call, not once per row, so the no-token, customer and manager calls
         // each send their own code.
         return api().post("/stations", Json{{"code", fresh("N")}, {"name", "New"}}, t);
       },
       403, 201},
      {"update station",
       [&](auto t) {
         // Renames stationToEdit's code to SPX. Only the manager's call, the last of the three,
         // expects success.
         return api().put("/stations/" + str(stationToEdit), Json{{"code", "SPX"}, {"name", "E"}},
                          t);
       },
       403, 200},
      {"delete station", [&](auto t) { return api().del("/stations/" + str(stationToDelete), t); },
       403, 204},
      {"create train",
       [&](auto t) {
         return api().post("/trains", Json{{"code", fresh("TR")}, {"name", "N"}}, t);
       },
       403, 201},
      {"update train",
       [&](auto t) {
         return api().put("/trains/" + str(trainToEdit), Json{{"code", "X1"}, {"name", "Y"}}, t);
       },
       403, 200},
      {"delete train", [&](auto t) { return api().del("/trains/" + str(trainToDelete), t); }, 403,
       204},
      {"create trip",
       [&](auto t) {
         // The departure differs from the spare trips' 2031-04-01, and the code comes from fresh,
         // so each call describes a new trip.
         return api().post("/trips",
                           Json{{"code", fresh("TRIP")},
                                {"trainId", net_.train},
                                {"departureDate", "2031-05-01T05:00:00Z"}},
                           t);
       },
       403, 201},
      {"update trip",
       [&](auto t) {
         return api().put("/trips/" + str(tripToEdit),
                          Json{{"code", "SPARE-1"},
                               {"trainId", net_.train},
                               {"departureDate", "2031-04-02T05:00:00Z"}},
                          t);
       },
       403, 200},
      {"delete trip", [&](auto t) { return api().del("/trips/" + str(tripToDelete), t); }, 403,
       204},
      {"list users", [&](auto t) { return api().get("/users", t); }, 403, 200},
      {"read user", [&](auto t) { return api().get("/users/" + str(userToEdit), t); }, 403, 200},
      {"create user",
       [&](auto t) {
         // Asks for a MANAGER account. The customer must get 403 even though only the role check
         // stands in the way, and the manager gets 201.
         return api().post("/users",
                           Json{{"email", fresh("u") + "@example.test"},
                                {"fullName", "New User"},
                                {"role", "MANAGER"},
                                {"password", "new-password"}},
                           t);
       },
       403, 201},
      {"update user",
       [&](auto t) {
         // The update body has no password, so only email, name and role are sent.
         return api().put(
             "/users/" + str(userToEdit),
             Json{{"email", "edit@example.test"}, {"fullName", "Edited"}, {"role", "CUSTOMER"}}, t);
       },
       403, 200},
      {"delete user", [&](auto t) { return api().del("/users/" + str(userToDelete), t); }, 403,
       204},
      {"revenue report",
       [&](auto t) {
         // The report spans the whole of 2031.
         return api().get("/reports/train-revenue?startDate=2031-01-01&endDate=2031-12-31", t);
       },
       403, 200},
  };
  // Within a row the order is no token, customer, manager. The refused calls run while the target
  // still exists. For example, delete station must give 401 and 403 before the manager's call
  // deletes it with 204.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Answer none = row.call("");
    EXPECT_EQ(none.status, 401) << none.body;
    // A 401 must still explain itself with a non-empty message.
    EXPECT_FALSE(none.message().empty());
    Answer byCustomer = row.call(customer);
    EXPECT_EQ(byCustomer.status, row.customerStatus) << byCustomer.body;
    // Only refusals by role are checked for the fixed managers-only text.
    if (row.customerStatus == 403) {
      EXPECT_EQ(byCustomer.message(), "Only managers may do this");
    }
    Answer byManager = row.call(managerToken_);
    EXPECT_EQ(byManager.status, row.managerStatus) << byManager.body;
  }
}

// Broken Authorization headers each get 401 with WWW-Authenticate set to Bearer, and a lowercase
// scheme name still works. Then a server started with a one-second token lifetime shows that a
// token stops working once that time has passed.
TEST_P(AccessControlTest, BadOrExpiredTokensAreRefused) {
  std::string valid = newCustomer("holder");
  // The headers are a well-formed but unknown token, text that is no token at all, a valid token
  // under the Basic scheme, and Bearer with nothing after it.
  const std::pair<const char*, std::string> headers[] = {
      {"unknown token", "Bearer " + std::string(43, 'A')},
      {"not a token", "Bearer ' OR 1=1 --"},
      {"other scheme", "Basic " + valid},
      {"no token", "Bearer "},
  };
  for (const auto& [name, header] : headers) {
    SCOPED_TRACE(name);
    // The raw header is passed in and the token argument is left empty, so only the header under
    // test reaches the server.
    Answer answer = api().send("GET", "/tickets/mine", "", "", {{"Authorization", header}});
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.header("WWW-Authenticate"), "Bearer");
  }
  // The scheme name is matched regardless of letter case: "bearer " with a valid token gets 200.
  EXPECT_EQ(
      api().send("GET", "/tickets/mine", "", "", {{"Authorization", "bearer " + valid}}).status,
      200);

  // The server restarts with a one-second lifetime. The manager signs in again so the new token is
  // issued under that lifetime.
  startServer({"--token-lifetime", "1s"});
  std::string shortLived = signIn(kManagerEmail, kManagerPassword);
  EXPECT_EQ(api().get("/users", shortLived).status, 200);
  // 2.1 seconds is past the one-second lifetime with a margin, so the same token must now be
  // refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  Answer expired = api().get("/users", shortLived);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.message(), "Your session is invalid or has expired; please sign in again");
}

// The ticket is invisible and cannot be canceled by another customer or by the manager. Both get
// the same 404 and text as for an id that does not exist, as in the unknown ticket case of
// BadInputTest.
TEST_P(AccessControlTest, TicketsAreListedAndCanceledOnlyByTheirOwner) {
  std::string owner = newCustomer("owner");
  std::string other = newCustomer("other");
  Answer ticket = book(owner, net_.seats[0], net_.a, net_.b);
  ASSERT_EQ(ticket.status, 201);
  Id id = ticket.json.at("id").get<Id>();

  EXPECT_EQ(api().get("/tickets/mine", other).json.size(), 0u);
  EXPECT_EQ(api().get("/tickets/mine", managerToken_).json.size(), 0u);
  // The manager gets no exception here: it is treated like any other stranger.
  for (const std::string* stranger : {&other, &managerToken_}) {
    Answer refused = cancel(*stranger, id);
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.message(), "Ticket " + std::to_string(id) + " not found");
  }
  // The refused cancels changed nothing. The owner still sees one BOOKED ticket and can cancel it
  // with 200.
  Answer mine = api().get("/tickets/mine", owner);
  ASSERT_EQ(mine.json.size(), 1u);
  EXPECT_EQ(mine.json[0].at("status"), "BOOKED");
  EXPECT_EQ(cancel(owner, id).status, 200);
}

// Self-registration ignores the requested MANAGER role, so the new token gets 403 on /users. An
// email differing only in letter case is a duplicate.
TEST_P(AccessControlTest, RegistrationMakesCustomersAndSignInRefusesAlike) {
  Answer registered = api().post("/auth/register", Json{{"email", "climber@example.test"},
                                                        {"password", "climber-password"},
                                                        {"fullName", "Climber"},
                                                        {"role", "MANAGER"}});
  ASSERT_EQ(registered.status, 201);
  EXPECT_EQ(registered.json.at("user").at("role"), "CUSTOMER");
  EXPECT_EQ(api().get("/users", registered.json.at("accessToken").get<std::string>()).status, 403);

  // The email differs from the first registration only in letter case, and the answer must be 409.
  Answer duplicate = api().post("/auth/register", Json{{"email", "CLIMBER@example.test"},
                                                       {"password", "other-password"},
                                                       {"fullName", "Copy"}});
  EXPECT_EQ(duplicate.status, 409);

  Answer wrongPassword = api().post(
      "/auth/login", Json{{"email", "climber@example.test"}, {"password", "wrong-password"}});
  Answer unknownEmail = api().post(
      "/auth/login", Json{{"email", "nobody@example.test"}, {"password", "climber-password"}});
  // A wrong password and an unknown email get the same status and message, so the answer does not
  // show whether the email is registered.
  EXPECT_EQ(wrongPassword.status, 401);
  EXPECT_EQ(unknownEmail.status, 401);
  EXPECT_EQ(wrongPassword.message(), "Invalid email or password");
  EXPECT_EQ(unknownEmail.message(), "Invalid email or password");
}

// Scans every answer that handles a password: register, login, create, an update that sets a new
// password, and the user list. The search for "assword" catches both "password" and "Password".
TEST_P(AccessControlTest, NoAnswerCarriesAPasswordOrItsHash) {
  std::vector<Answer> answers;
  answers.push_back(api().post("/auth/register", Json{{"email", "quiet@example.test"},
                                                      {"password", "quiet-password"},
                                                      {"fullName", "Quiet"}}));
  answers.push_back(api().post(
      "/auth/login", Json{{"email", "quiet@example.test"}, {"password", "quiet-password"}}));
  Answer made = api().post("/users",
                           Json{{"email", "made@example.test"},
                                {"fullName", "Made"},
                                {"role", "CUSTOMER"},
                                {"password", "made-password"}},
                           managerToken_);
  answers.push_back(made);
  answers.push_back(api().put("/users/" + std::to_string(made.json.at("id").get<Id>()),
                              Json{{"email", "made@example.test"},
                                   {"fullName", "Made"},
                                   {"role", "CUSTOMER"},
                                   {"password", "changed-password"}},
                              managerToken_));
  answers.push_back(api().get("/users", managerToken_));
  for (const Answer& answer : answers) {
    // Each call must succeed with a 2xx, so the scan covers real answers rather than error bodies.
    EXPECT_GE(answer.status, 200);
    EXPECT_LT(answer.status, 300);
    EXPECT_EQ(answer.body.find("argon2"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find("assword"), std::string::npos) << answer.body;
  }
}

// A manager sets a new password for a user. The user's earlier session must stop working, while
// the manager's own session stays valid.
TEST_P(AccessControlTest, ANewPasswordEndsTheUsersOtherSessions) {
  Answer made = api().post("/users",
                           Json{{"email", "moved@example.test"},
                                {"fullName", "Moved"},
                                {"role", "CUSTOMER"},
                                {"password", "first-password"}},
                           managerToken_);
  ASSERT_EQ(made.status, 201);
  std::string oldSession = signIn("moved@example.test", "first-password");
  ASSERT_EQ(api()
                .put("/users/" + std::to_string(made.json.at("id").get<Id>()),
                     Json{{"email", "moved@example.test"},
                          {"fullName", "Moved"},
                          {"role", "CUSTOMER"},
                          {"password", "second-password"}},
                     managerToken_)
                .status,
            200);
  EXPECT_EQ(api().get("/tickets/mine", oldSession).status, 401);
  EXPECT_EQ(api().get("/tickets/mine", managerToken_).status, 200);
  // Signing in with the new password must work, so only the old session ended and the account
  // itself did not.
  EXPECT_NO_THROW(signIn("moved@example.test", "second-password"));
}

// Each test runs once for every backend from everyBackend(), labelled by backendName.
INSTANTIATE_TEST_SUITE_P(, AccessControlTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
