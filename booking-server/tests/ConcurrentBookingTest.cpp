// Bookings that race for one seat over overlapping stretches: exactly one may win.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

using ConcurrentBookingTest = ServiceTest;

// Fifty customers book the same seat, each over one of four stretches that all share B-C. Exactly
// one may get 201, the other 49 must get 409, and only one ticket may exist across all of them.
TEST_P(ConcurrentBookingTest, FiftyRacingBookingsOfOverlappingStretchesHaveOneWinner) {
  constexpr int kRacers = 50;
  // Every one of these stretches covers the segment B-C, so any two of them overlap.
  const std::pair<Id, Id> stretches[] = {
      {net_.a, net_.c}, {net_.b, net_.d}, {net_.a, net_.d}, {net_.b, net_.c}};
  std::vector<std::string> tokens;
  for (int i = 0; i < kRacers; ++i) tokens.push_back(newCustomer("racer"));

  Id seat = net_.seats[2];
  std::vector<int> statuses(kRacers, 0);
  // Every thread waits at the barrier until all fifty have arrived, so the bookings go out as
  // close together as possible.
  std::barrier start(kRacers);
  std::vector<std::thread> racers;
  for (int i = 0; i < kRacers; ++i) {
    racers.emplace_back([&, i] {
      auto [from, to] = stretches[i % 4];
      start.arrive_and_wait();
      // Each thread writes only its own slot, and statuses is read only after every join.
      statuses[i] = book(tokens[i], seat, from, to).status;
    });
  }
  for (std::thread& racer : racers) racer.join();

  int won = 0;
  int refused = 0;
  for (int status : statuses) {
    if (status == 201) ++won;
    if (status == 409) ++refused;
  }
  EXPECT_EQ(won, 1);
  EXPECT_EQ(refused, kRacers - 1);

  std::size_t tickets = 0;
  for (const std::string& token : tokens) tickets += api().get("/tickets/mine", token).json.size();
  EXPECT_EQ(tickets, 1u);
}

// Every seat gets its own rider booking the full route from a to d. No two riders share a seat, so
// all must get 201.
TEST_P(ConcurrentBookingTest, RacingBookingsOfDifferentSeatsAllSucceed) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < net_.seats.size(); ++i) tokens.push_back(newCustomer("rider"));
  std::vector<int> statuses(net_.seats.size(), 0);
  std::barrier start(static_cast<std::ptrdiff_t>(net_.seats.size()));
  std::vector<std::thread> riders;
  for (std::size_t i = 0; i < net_.seats.size(); ++i) {
    riders.emplace_back([&, i] {
      start.arrive_and_wait();
      statuses[i] = book(tokens[i], net_.seats[i], net_.a, net_.d).status;
    });
  }
  for (std::thread& rider : riders) rider.join();
  for (int status : statuses) EXPECT_EQ(status, 201);
}

INSTANTIATE_TEST_SUITE_P(, ConcurrentBookingTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
