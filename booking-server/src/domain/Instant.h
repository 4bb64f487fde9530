#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ferrovo::domain {

// Points in time are whole seconds in UTC; calendar dates are whole days.
using Instant = std::chrono::sys_seconds;
using Date = std::chrono::sys_days;

Instant currentInstant();

// 2026-12-20T06:30:00Z
std::string formatInstant(Instant instant);

// YYYY-MM-DDTHH:MM[:SS[.fraction]] followed by Z or ±HH:MM. A fraction of a second is dropped.
// A text without a zone is refused: it names no single instant.
std::optional<Instant> parseInstant(std::string_view text);

// YYYY-MM-DD
std::string formatDate(Date date);
std::optional<Date> parseDate(std::string_view text);

// ±HH:MM, as minutes east of UTC.
std::optional<int> parseUtcOffset(std::string_view text);
std::string formatUtcOffset(int minutes);

}  // namespace ferrovo::domain
