/*
 * Converts between domain instants and the whole Unix seconds both schemas store; the optional
 * overloads carry an absent value through as nullopt, which toParam turns into SQL NULL.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "domain/Records.h"

namespace ferrovo::store {

// Both schemas keep instants as Unix seconds (UTC).
inline std::int64_t toSeconds(domain::Instant instant) {
  return instant.time_since_epoch().count();
}

inline std::optional<std::int64_t> toSeconds(const std::optional<domain::Instant>& instant) {
  if (!instant) return std::nullopt;
  return toSeconds(*instant);
}

inline domain::Instant fromSeconds(std::int64_t seconds) {
  return domain::Instant{std::chrono::seconds{seconds}};
}

inline std::optional<domain::Instant> fromSeconds(const std::optional<std::int64_t>& seconds) {
  if (!seconds) return std::nullopt;
  return fromSeconds(*seconds);
}

}  // namespace ferrovo::store
