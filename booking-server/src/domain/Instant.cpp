/*
 * Converts between UTC instants or calendar days and their text forms: ISO-like date-times with Z
 * or a ±HH:MM offset, plain YYYY-MM-DD dates, and UTC offsets in minutes. Parsing reads fixed
 * positions with the digits helper and returns nullopt on any deviation, without throwing.
 * Formatting splits an instant into a day and a time of day with std::chrono.
 */
#include "domain/Instant.h"

#include <cstdio>

namespace ferrovo::domain {

namespace {

using namespace std::chrono;

// Reads exactly `width` decimal digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t width) {
  // No sign or space is accepted: "07" reads as 7, while "7:" or "+7" is refused.
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<Date> dateAt(std::string_view text, std::size_t pos) {
  auto y = digits(text, pos, 4);
  auto m = digits(text, pos + 5, 2);
  auto d = digits(text, pos + 8, 2);
  // All three fields are checked first, which guarantees at least pos+10 characters, so the '-'
  // positions are inside the text.
  if (!y || !m || !d || text[pos + 4] != '-' || text[pos + 7] != '-') return std::nullopt;
  year_month_day ymd{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  // ymd.ok() refuses impossible days such as the 30th of February; years before 1970 are also
  // refused.
  if (!ymd.ok() || *y < 1970) return std::nullopt;
  return sys_days{ymd};
}

}  // namespace

// Sub-second precision is dropped, so instants compare equal to those parsed without a fraction.
Instant currentInstant() { return floor<seconds>(system_clock::now()); }

std::string formatInstant(Instant instant) {
  // floor, not truncation, keeps the time of day non-negative for instants before the epoch.
  auto day = floor<days>(instant);
  year_month_day ymd{day};
  hh_mm_ss hms{instant - day};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                int(hms.minutes().count()), int(hms.seconds().count()));
  return buffer;
}

std::optional<Instant> parseInstant(std::string_view text) {
  // The shortest form, YYYY-MM-DDTHH:MMZ, is 17 characters. The upper bound limits how long a
  // fraction can be.
  if (text.size() < 17 || text.size() > 40) return std::nullopt;
  auto date = dateAt(text, 0);
  auto hour = digits(text, 11, 2);
  auto minute = digits(text, 14, 2);
  if (!date || text[10] != 'T' || !hour || text[13] != ':' || !minute) return std::nullopt;
  std::size_t pos = 16;
  int second = 0;
  if (pos < text.size() && text[pos] == ':') {
    auto s = digits(text, pos + 1, 2);
    if (!s) return std::nullopt;
    second = *s;
    pos += 3;
    if (pos < text.size() && text[pos] == '.') {
      // The fraction needs at least one digit; its digits are skipped, not rounded, so 59.9
      // seconds stays 59.
      ++pos;
      std::size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
      if (pos == start) return std::nullopt;
    }
  }
  // Hour 24 and second 60 are refused, so leap seconds and end-of-day midnight do not parse.
  if (*hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  int offset = 0;
  std::string_view zone = text.substr(pos);
  if (zone == "Z") {
    offset = 0;
  } else if (auto parsed = parseUtcOffset(zone)) {
    offset = *parsed;
  } else {
    return std::nullopt;
  }
  // The offset is subtracted to reach UTC: 06:30 at +07:00 is 23:30Z on the previous day.
  return Instant{*date} + hours{*hour} + minutes{*minute} + seconds{second} - minutes{offset};
}

std::string formatDate(Date date) {
  year_month_day ymd{date};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return buffer;
}

std::optional<Date> parseDate(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  return dateAt(text, 0);
}

std::optional<int> parseUtcOffset(std::string_view text) {
  // The text must be exactly sign, two digits, colon, two digits. "+7:00" or "Z" is refused.
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
  auto h = digits(text, 1, 2);
  auto m = digits(text, 4, 2);
  // Hours up to 14 are allowed, so the range runs from -14:59 to +14:59.
  if (!h || !m || *h > 14 || *m > 59) return std::nullopt;
  // "-03:30" gives -(3*60 + 30) = -210.
  int minutes = *h * 60 + *m;
  return text[0] == '-' ? -minutes : minutes;
}

std::string formatUtcOffset(int minutes) {
  // Zero is printed as "+00:00"; -210 prints as "-03:30".
  char sign = minutes < 0 ? '-' : '+';
  int magnitude = minutes < 0 ? -minutes : minutes;
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", sign, magnitude / 60, magnitude % 60);
  return buffer;
}

}  // namespace ferrovo::domain
