// Several instances of the service over one PostgreSQL database: no instance keeps anything that
// matters between requests, the database itself refuses double booking, and a lost connection
// costs no request unless the database is really down.
#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "store/postgresql/Pg.h"
#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

class ScaleOutTest : public ServiceTest {
 protected:
  Json seatsOf(const ApiClient& api, const std::string& token) const {
    return api
        .get("/seats/available?tripId=" + std::to_string(net_.trip) +
                 "&from=" + std::to_string(net_.a) + "&to=" + std::to_string(net_.d),
             token)
        .json;
  }
  bool available(const Json& seats, Id seat) const {
    for (const Json& s : seats.at("seats"))
      if (s.at("seatId").get<Id>() == seat) return s.at("available").get<bool>();
    ADD_FAILURE() << "seat " << seat << " missing";
    return false;
  }
  // Ends every connection to the test's database, waiting until they are gone.
  void endConnections() const {
    database_->asAdministrator(
        "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '" +
        database_->name() + "'");
  }
  Answer bookVia(const ApiClient& api, const std::string& token, Id seat, Id from, Id to) const {
    return api.post(
        "/tickets/book",
        Json{{"tripId", net_.trip}, {"seatId", seat}, {"fromStationId", from}, {"toStationId", to}},
        token);
  }
};

TEST_P(ScaleOutTest, TwoInstancesOverOneDatabaseLetOneOfFiftyRacingBookingsWin) {
  ServerProcess second(db_, dir_.file("second.log"));
  ApiClient other(second.port());
  const ApiClient* instances[] = {&api(), &other};

  // Everyone signs up through the first instance; every other racer books through the second,
  // which knows their sessions only from the database.
  constexpr int kRacers = 50;
  std::vector<std::string> tokens;
  for (int i = 0; i < kRacers; ++i) tokens.push_back(newCustomer("racer"));
  // Any two of these stretches share the segment B-C.
  const std::pair<Id, Id> stretches[] = {
      {net_.a, net_.c}, {net_.b, net_.d}, {net_.a, net_.d}, {net_.b, net_.c}};
  Id seat = net_.seats[1];
  std::vector<Answer> answers(kRacers);
  std::barrier start(kRacers);
  std::vector<std::thread> racers;
  for (int i = 0; i < kRacers; ++i) {
    racers.emplace_back([&, i] {
      auto [from, to] = stretches[i % 4];
      start.arrive_and_wait();
      answers[i] = bookVia(*instances[i % 2], tokens[i], seat, from, to);
    });
  }
  for (std::thread& racer : racers) racer.join();

  int winner = -1;
  int refused = 0;
  for (int i = 0; i < kRacers; ++i) {
    if (answers[i].status == 201) {
      EXPECT_EQ(winner, -1) << "racers " << winner << " and " << i << " both booked the seat";
      winner = i;
    } else if (answers[i].status == 409) {
      ++refused;
      EXPECT_EQ(answers[i].message(),
                "Seat 2 in coach C1 is already booked for part of this journey");
    } else {
      ADD_FAILURE() << "racer " << i << ": " << answers[i].status << " " << answers[i].body;
    }
  }
  ASSERT_NE(winner, -1);
  EXPECT_EQ(refused, kRacers - 1);
  // Both instances see the one ticket, and the seat taken.
  for (const ApiClient* instance : instances) {
    Answer mine = instance->get("/tickets/mine", tokens[winner]);
    ASSERT_EQ(mine.json.size(), 1u);
    EXPECT_EQ(mine.json[0].at("id"), answers[winner].json.at("id"));
    EXPECT_FALSE(available(seatsOf(*instance, tokens[0]), seat));
  }

  // A booking through the second instance is at once visible through, and held against, the
  // first.
  std::string rider = newCustomer("rider");
  Answer booked = bookVia(other, rider, net_.seats[3], net_.a, net_.c);
  ASSERT_EQ(booked.status, 201) << booked.body;
  Answer seen = api().get("/tickets/mine", rider);
  ASSERT_EQ(seen.json.size(), 1u);
  EXPECT_EQ(seen.json[0].at("id"), booked.json.at("id"));
  EXPECT_FALSE(available(seatsOf(api(), rider), net_.seats[3]));
  EXPECT_EQ(bookVia(api(), newCustomer("late"), net_.seats[3], net_.b, net_.d).status, 409);
  // ... and cancelling it through the first frees it for the second.
  ASSERT_EQ(cancel(rider, booked.json.at("id").get<Id>()).status, 200);
  EXPECT_TRUE(available(seatsOf(other, rider), net_.seats[3]));
}

TEST_P(ScaleOutTest, TheDatabaseItselfRefusesOverlappingBookedTickets) {
  // Written straight into the database, as the service's own role, past every check of the
  // service: only the schema stands between these and a double booking.
  store::postgresql::Connection db(db_);
  Id user = db.query("SELECT MIN(id) FROM users").front().integer(0);
  Id seat = net_.seats[0];
  auto insert = [&](Id seatId, int from, int to, const char* status) {
    db.query(
        "INSERT INTO tickets (user_id, trip_id, seat_id, from_stop, to_stop, status,"
        " price_cents, booked_at) VALUES ($1, $2, $3, $4, $5, $6, 0, 0)",
        user, net_.trip, seatId, from, to, status);
  };
  insert(seat, 0, 2, "BOOKED");  // A-C

  struct Case {
    Id seat;
    int from, to;
    const char* status;
    bool refused;
  };
  const Case cases[] = {
      {seat, 1, 3, "BOOKED", true},            // B-D overlaps B-C
      {seat, 0, 2, "BOOKED", true},            // the same stretch
      {seat, 0, 1, "CANCELED", false},         // a cancelled ticket holds nothing
      {net_.seats[1], 0, 2, "BOOKED", false},  // another seat
      {seat, 2, 3, "BOOKED", false},           // C-D only meets A-C at C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to) + " " + c.status);
    try {
      insert(c.seat, c.from, c.to, c.status);
      EXPECT_FALSE(c.refused) << "the database took an overlapping booked ticket";
    } catch (const store::postgresql::PgError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.sqlState(), "23P01") << e.what();  // exclusion_violation
    }
  }
  // Through the service, the same refusal is the usual 409.
  Answer refused = book(newCustomer("late"), seat, net_.b, net_.c);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.message(), "Seat 1 in coach C1 is already booked for part of this journey");
}

TEST_P(ScaleOutTest, LostConnectionsAreReopenedAndOnlyADownDatabaseAnswers503) {
  std::string customer = newCustomer("patient");
  ASSERT_EQ(api().get("/stations", customer).status, 200);

  // Connections die (a restart, a failover, an idle timeout): requests still succeed, reads
  // and writes alike, on fresh ones.
  endConnections();
  EXPECT_EQ(api().get("/stations", customer).status, 200);
  endConnections();
  Answer booked = book(customer, net_.seats[0], net_.a, net_.b);
  EXPECT_EQ(booked.status, 201) << booked.body;

  // The database refuses every connection: a clear 503, until it is back.
  database_->asAdministrator("ALTER DATABASE " + database_->name() + " ALLOW_CONNECTIONS false");
  endConnections();
  Answer down = api().get("/tickets/mine", customer);
  EXPECT_EQ(down.status, 503) << down.body;
  EXPECT_EQ(down.message(),
            "The booking service cannot reach its database; please try again shortly");
  EXPECT_EQ(down.header("Retry-After"), "5");
  database_->asAdministrator("ALTER DATABASE " + database_->name() + " ALLOW_CONNECTIONS true");
  Answer back = api().get("/tickets/mine", customer);
  EXPECT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.json.size(), 1u);

  stopServer();
  std::ifstream file(dir_.file("server.log"));
  std::stringstream log;
  log << file.rdbuf();
  EXPECT_NE(log.str().find("database postgresql://ferrovo_app:***@127.0.0.1:"), std::string::npos)
      << log.str();
  EXPECT_NE(log.str().find("GET /api/tickets/mine 503"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, ScaleOutTest, ::testing::Values(Backend::Postgresql), backendName);

}  // namespace
}  // namespace ferrovo::testing
