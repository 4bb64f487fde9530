// A server killed outright (SIGKILL) mid-traffic loses no booking it acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using CrashRecoveryTest = ServiceTest;

// Ten more trips are added, and one ticket is booked and canceled. Four threads then book until
// the server is killed. After a restart, every acknowledged ticket must be BOOKED and the canceled
// one CANCELED.
TEST_P(CrashRecoveryTest, EveryAcknowledgedBookingAndCancellationSurvivesSigkill) {
  // More trips, so the bookers have plenty of seats to take.
  std::vector<Id> trips = {net_.trip};
  for (int day = 11; day <= 20; ++day) {
    Answer trip =
        api().post("/trips",
                   Json{{"code", "T1-203103" + std::to_string(day)},
                        {"trainId", net_.train},
                        {"departureDate", "2031-03-" + std::to_string(day) + "T06:30:00Z"}},
                   managerToken_);
    ASSERT_EQ(trip.status, 201);
    trips.push_back(trip.json.at("id").get<Id>());
  }
  std::string customer = newCustomer("survivor");
  Answer first = book(customer, net_.seats[0], net_.a, net_.b, trips[0]);
  ASSERT_EQ(first.status, 201);
  Id canceledTicket = first.json.at("id").get<Id>();
  ASSERT_EQ(cancel(customer, canceledTicket).status, 200);

  // Four bookers take seats one stretch at a time until the server dies under them.
  std::mutex mutex;
  std::set<Id> acknowledged;
  std::atomic<int> attempts{0};
  std::vector<std::thread> bookers;
  for (int worker = 0; worker < 4; ++worker) {
    bookers.emplace_back([&, worker] {
      for (std::size_t t = 0; t < trips.size(); ++t) {
        for (std::size_t s = 0; s < net_.seats.size(); ++s) {
          // Trip and seat pairs are dealt out in turn by their index modulo 4, so no two workers
          // book the same seat on the same trip. For example, with 4 seats, trip 1 seat 2 is index
          // 6, which goes to worker 2.
          if ((t * net_.seats.size() + s) % 4 != static_cast<std::size_t>(worker)) continue;
          // The three stretches A-B, B-C and C-D meet only at stops, so all of them can be booked
          // on one seat.
          for (auto [from, to] : {std::pair{net_.a, net_.b}, {net_.b, net_.c}, {net_.c, net_.d}}) {
            ++attempts;
            Answer answer = book(customer, net_.seats[s], from, to, trips[t]);
            // Status 0 means no answer came back.
            if (answer.status == 0) return;  // the server is gone
            if (answer.status == 201) {
              std::lock_guard lock(mutex);
              acknowledged.insert(answer.json.at("id").get<Id>());
            }
          }
        }
      }
    });
  }
  while (attempts < 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server_->killHard();
  for (std::thread& booker : bookers) booker.join();
  // More than ten acknowledged tickets are needed for the check after the restart to mean
  // something.
  ASSERT_GT(acknowledged.size(), 10u);

  startServer();
  Answer mine = api().get("/tickets/mine", customer);
  ASSERT_EQ(mine.status, 200);
  std::set<Id> booked;
  for (const Json& ticket : mine.json) {
    Id id = ticket.at("id").get<Id>();
    if (id == canceledTicket) {
      EXPECT_EQ(ticket.at("status"), "CANCELED");
    } else {
      EXPECT_EQ(ticket.at("status"), "BOOKED");
      booked.insert(id);
    }
  }
  // Every acknowledged ticket must survive. Extra tickets that were booked but never acknowledged
  // before the kill are allowed.
  for (Id id : acknowledged) EXPECT_TRUE(booked.count(id)) << "lost ticket " << id;
  // The restarted server still refuses a seat that a surviving ticket holds.
  const Json& held = mine.json.front();
  Answer again = api().post("/tickets/book",
                            Json{{"tripId", held.at("trip").at("id")},
                                 {"seatId", held.at("seat").at("id")},
                                 {"fromStationId", held.at("fromStation").at("id")},
                                 {"toStationId", held.at("toStation").at("id")}},
                            newCustomer("late"));
  EXPECT_EQ(again.status, held.at("status") == "BOOKED" ? 409 : 201);
}

INSTANTIATE_TEST_SUITE_P(, CrashRecoveryTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
