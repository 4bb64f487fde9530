#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/Records.h"
#include "http/Json.h"

namespace ferrovo::http {

// A request body that must be a JSON object, read member by member. Every accessor refuses a
// missing member or a wrong type with a BadRequest that names the member.
class JsonBody {
 public:
  // BadRequest unless `text` is a JSON object.
  static JsonBody parse(const std::string& text);

  // A text member that must be present.
  std::string text(const char* name) const;
  // A text member that may be absent or null (then empty).
  std::string optionalText(const char* name) const;
  // A text member that may be absent or null (then nothing).
  std::optional<std::string> maybeText(const char* name) const;
  // A positive integer identifier.
  domain::Id id(const char* name) const;
  // An integer that fits an int; `fallback` when absent or null, if given.
  int integer(const char* name, std::optional<int> fallback = std::nullopt) const;
  // An instant: an ISO-8601 date and time with Z or an offset.
  domain::Instant instant(const char* name) const;
  // A list of objects, or nothing when the member is absent or null.
  std::optional<std::vector<JsonBody>> objects(const char* name) const;

 private:
  explicit JsonBody(Json value, std::string context = "")
      : value_(std::move(value)), context_(std::move(context)) {}
  const Json* member(const char* name) const;
  std::string label(const char* name) const;

  Json value_;
  std::string context_;  // where a nested object sits, for messages: "route[2]."
};

}  // namespace ferrovo::http
