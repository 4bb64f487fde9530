// A seat is held over the half-open stretch of stops a ticket covers: tickets whose stretches
// share a segment of line conflict, tickets that only meet at a station do not.
#include <gtest/gtest.h>

#include "domain/Rules.h"
#include "support/TestNetwork.h"

namespace ferrovo::testing {
namespace {

class StretchRulesTest : public ServiceTest {
 protected:
  Id station(char name) const {
    switch (name) {
      case 'A':
        return net_.a;
      case 'B':
        return net_.b;
      case 'C':
        return net_.c;
      default:
        return net_.d;
    }
  }
  bool seatAvailable(Id seat, char from, char to, const std::string& token) const {
    Answer answer = api().get("/seats/available?tripId=" + std::to_string(net_.trip) +
                                  "&from=" + std::to_string(station(from)) +
                                  "&to=" + std::to_string(station(to)),
                              token);
    for (const Json& s : answer.json.at("seats"))
      if (s.at("seatId").get<Id>() == seat) return s.at("available").get<bool>();
    ADD_FAILURE() << "seat " << seat << " missing from " << answer.body;
    return false;
  }
};

struct StretchCase {
  const char* held;   // e.g. "AC": a booked ticket from A to C
  const char* asked;  // the second booking of the same seat
  bool conflicts;
};

TEST_P(StretchRulesTest, OverlappingStretchesOfOneSeatConflictAndAdjacentOnesDoNot) {
  const StretchCase cases[] = {
      {"AC", "BD", true},  {"AC", "CD", false}, {"CD", "AC", false}, {"AC", "AB", true},
      {"AB", "BC", false}, {"AD", "BC", true},  {"BC", "AD", true},  {"AC", "AC", true},
      {"AB", "CD", false}, {"BD", "AB", false},
  };
  std::string first = newCustomer("first");
  std::string second = newCustomer("second");
  std::size_t seatIndex = 0;
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(std::string("held ") + c.held + ", asked " + c.asked);
    ASSERT_LT(seatIndex, net_.seats.size());
    Id seat = net_.seats[seatIndex++];
    Answer held = book(first, seat, station(c.held[0]), station(c.held[1]));
    ASSERT_EQ(held.status, 201) << held.body;

    EXPECT_EQ(seatAvailable(seat, c.asked[0], c.asked[1], second), !c.conflicts);
    Answer asked = book(second, seat, station(c.asked[0]), station(c.asked[1]));
    EXPECT_EQ(asked.status, c.conflicts ? 409 : 201) << asked.body;
    if (c.conflicts) {
      EXPECT_NE(asked.message().find("already booked"), std::string::npos);
    }

    // Free the seat again for the next case.
    ASSERT_EQ(cancel(first, held.json.at("id").get<Id>()).status, 200);
    if (asked.status == 201) {
      ASSERT_EQ(cancel(second, asked.json.at("id").get<Id>()).status, 200);
    }
    if (seatIndex == net_.seats.size()) seatIndex = 0;
  }
}

TEST_P(StretchRulesTest, CancelFreesTheStretchAndCancellingTwiceConflicts) {
  std::string first = newCustomer("first");
  std::string second = newCustomer("second");
  Id seat = net_.seats[0];
  Answer held = book(first, seat, net_.a, net_.c);
  ASSERT_EQ(held.status, 201);
  EXPECT_EQ(book(second, seat, net_.b, net_.d).status, 409);
  EXPECT_FALSE(seatAvailable(seat, 'B', 'D', second));

  Id ticket = held.json.at("id").get<Id>();
  Answer canceled = cancel(first, ticket);
  ASSERT_EQ(canceled.status, 200) << canceled.body;
  EXPECT_EQ(canceled.json.at("status"), "CANCELED");
  EXPECT_TRUE(canceled.json.at("canceledAt").is_string());
  EXPECT_TRUE(seatAvailable(seat, 'B', 'D', second));
  EXPECT_EQ(book(second, seat, net_.b, net_.d).status, 201);

  Answer again = cancel(first, ticket);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.message(), "Ticket " + std::to_string(ticket) + " is already canceled");
}

TEST_P(StretchRulesTest, OriginMustComeBeforeDestinationOnTheTrip) {
  std::string token = newCustomer("traveller");
  const std::pair<char, char> wrong[] = {{'C', 'A'}, {'B', 'B'}, {'D', 'A'}};
  for (auto [from, to] : wrong) {
    SCOPED_TRACE(std::string(1, from) + " to " + std::string(1, to));
    EXPECT_EQ(book(token, net_.seats[0], station(from), station(to)).status, 400);
    Answer seats = api().get("/seats/available?tripId=" + std::to_string(net_.trip) +
                                 "&from=" + std::to_string(station(from)) +
                                 "&to=" + std::to_string(station(to)),
                             token);
    EXPECT_EQ(seats.status, 400);
  }
  EXPECT_EQ(api().get("/tickets/mine", token).json.size(), 0u);
}

TEST_P(StretchRulesTest, OnePricePerStretchFromItsDistance) {
  std::string token = newCustomer("payer");
  const struct {
    char from, to;
    int km;
  } stretches[] = {{'A', 'B', 100}, {'A', 'C', 250}, {'B', 'D', 300}, {'A', 'D', 400}};
  for (const auto& s : stretches) {
    SCOPED_TRACE(std::string(1, s.from) + std::string(1, s.to));
    Answer seats = api().get("/seats/available?tripId=" + std::to_string(net_.trip) +
                                 "&from=" + std::to_string(station(s.from)) +
                                 "&to=" + std::to_string(station(s.to)),
                             token);
    ASSERT_EQ(seats.status, 200);
    EXPECT_EQ(seats.json.at("priceCents").get<std::int64_t>(), domain::fareCents(s.km));
  }
  // 200 cents + 3.5 cents/km, to the nearest 10 cents: 250 km is 1075 -> 1080.
  EXPECT_EQ(domain::fareCents(250), 1080);
  Answer ticket = book(token, net_.seats[5], net_.a, net_.c);
  ASSERT_EQ(ticket.status, 201);
  EXPECT_EQ(ticket.json.at("priceCents").get<std::int64_t>(), 1080);
}

INSTANTIATE_TEST_SUITE_P(, StretchRulesTest, everyBackend(), backendName);

}  // namespace
}  // namespace ferrovo::testing
