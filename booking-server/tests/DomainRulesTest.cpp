// Rules of the domain that take text in or give numbers out, checked directly.
#include <gtest/gtest.h>

#include "domain/Errors.h"
#include "domain/Instant.h"
#include "domain/Rules.h"
#include "domain/Text.h"
#include "domain/Timetable.h"

namespace ferrovo::domain {
namespace {

TEST(InstantText, ReadsZonedIsoTextsAndWritesUtcSeconds) {
  const std::pair<const char*, const char*> readable[] = {
      {"2026-12-20T06:30:00Z", "2026-12-20T06:30:00Z"},
      {"2026-05-01T01:30:00.000Z", "2026-05-01T01:30:00Z"},
      {"2026-05-01T01:30:59.999Z", "2026-05-01T01:30:59Z"},
      {"2026-05-01T08:30+07:00", "2026-05-01T01:30:00Z"},
      {"2026-01-01T00:15:00+01:00", "2025-12-31T23:15:00Z"},
      {"2024-02-29T23:00:00-02:30", "2024-03-01T01:30:00Z"},
  };
  for (auto [text, utc] : readable) {
    SCOPED_TRACE(text);
    auto instant = parseInstant(text);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(formatInstant(*instant), utc);
  }
  for (const char* bad : {"", "soon", "2026-12-20", "2026-12-20T06:30:00", "2026-02-30T00:00:00Z",
                          "2026-12-20T24:00:00Z", "2026-12-20 06:30:00Z", "2026-12-20T06:30:00.Z",
                          "2026-12-20T06:30:00+7:00", "1969-12-31T23:59:59Z"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseInstant(bad).has_value());
  }
}

TEST(Fares, BasePlusDistanceRoundedToTenCents) {
  const std::pair<int, std::int64_t> fares[] = {{0, 200},   {1, 200},    {3, 210},
                                                {100, 550}, {250, 1080}, {1726, 6240}};
  for (auto [km, cents] : fares) EXPECT_EQ(fareCents(km), cents) << km << " km";
}

TEST(Occupancy, SeatKmSoldOverOfferedAsAPercentage) {
  EXPECT_DOUBLE_EQ(occupancyPercent(550, 2400), 22.92);
  EXPECT_DOUBLE_EQ(occupancyPercent(2400, 2400), 100.0);
  EXPECT_DOUBLE_EQ(occupancyPercent(0, 0), 0.0);
}

TEST(Text, SearchFoldingCoversVietnameseLetters) {
  EXPECT_EQ(foldCase("HÀ NỘI"), "hà nội");
  EXPECT_EQ(foldCase("ĐÀ NẴNG"), "đà nẵng");
  EXPECT_EQ(foldCase("ƯỚC ƠN"), "ước ơn");
  EXPECT_EQ(foldCase("Ярославль"), "ярославль");
  EXPECT_EQ(trimWhiteSpace("\u00a0 Huế\u3000\t"), "Huế");
  EXPECT_EQ(characterCount("Huế"), 3u);
}

TEST(Text, EmailsNeedOneAtSignAndADottedDomain) {
  for (const char* good : {"a@b.c", "first.last@mail.example.vn", "X@Y.Z"})
    EXPECT_TRUE(isPlausibleEmail(good)) << good;
  for (const char* bad : {"", "a@b", "@b.c", "a@.c", "a@b.", "a b@c.d", "a@b@c.d", "a\u00a0@b.c"})
    EXPECT_FALSE(isPlausibleEmail(bad)) << bad;
}

TEST(TimetableDates, ALocalDayStartsAtLocalMidnight) {
  Timetable vietnam(7 * 60);
  Date day = *parseDate("2026-12-20");
  EXPECT_EQ(formatInstant(vietnam.startOf(day)), "2026-12-19T17:00:00Z");
  EXPECT_EQ(formatDate(vietnam.dateOf(*parseInstant("2026-12-19T23:00:00Z"))), "2026-12-20");
  EXPECT_EQ(formatDate(Timetable(0).dateOf(*parseInstant("2026-12-19T23:00:00Z"))), "2026-12-19");
}

TEST(Routes, MustRunForwardThroughDistinctStations) {
  std::vector<RouteStopSpec> good = {{1, 0, 0, 0}, {2, 50, 40, 45}, {3, 90, 80, 80}};
  EXPECT_NO_THROW(checkRoute(good));
  const std::vector<std::vector<RouteStopSpec>> bad = {
      {{1, 0, 0, 0}},
      {{1, 5, 0, 0}, {2, 50, 40, 45}},
      {{1, 0, 0, 0}, {1, 50, 40, 45}},
      {{1, 0, 0, 0}, {2, 50, 40, 45}, {3, 50, 80, 80}},
      {{1, 0, 0, 0}, {2, 50, 40, 35}, {3, 90, 80, 80}},
      {{1, 0, 0, 10}, {2, 50, 5, 5}},
  };
  for (const auto& route : bad) EXPECT_THROW(checkRoute(route), DomainError);
}

}  // namespace
}  // namespace ferrovo::domain
