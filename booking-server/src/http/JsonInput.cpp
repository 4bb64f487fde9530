/*
 * Reads a request body as a JSON object through typed accessors: parse checks the top level,
 * member treats null like absence, and each accessor checks type and range before converting,
 * naming the member with its nested prefix in any refusal.
 */
#include "http/JsonInput.h"

#include <limits>

#include "domain/Errors.h"

namespace ferrovo::http {

using domain::badRequest;

// With exceptions off (third argument false) malformed text yields a discarded value, so it
// becomes a BadRequest rather than a library error; valid JSON that is not an object is refused
// next.
JsonBody JsonBody::parse(const std::string& text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) badRequest("Request body is not valid JSON");
  if (!value.is_object()) badRequest("Request body must be a JSON object");
  return JsonBody(std::move(value));
}

// The pointer points into value_ and stays valid while this JsonBody lives; absent and null
// members both give nullptr.
const Json* JsonBody::member(const char* name) const {
  auto it = value_.find(name);
  if (it == value_.end() || it->is_null()) return nullptr;
  return &*it;
}

// For item 2 of "route", member "km" reads "route[2].km" in messages.
std::string JsonBody::label(const char* name) const { return context_ + name; }

std::string JsonBody::text(const char* name) const {
  auto value = maybeText(name);
  if (!value) badRequest(label(name) + " is required");
  return *value;
}

std::string JsonBody::optionalText(const char* name) const { return maybeText(name).value_or(""); }

std::optional<std::string> JsonBody::maybeText(const char* name) const {
  const Json* value = member(name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) badRequest(label(name) + " must be a text");
  return value->get<std::string>();
}

domain::Id JsonBody::id(const char* name) const {
  const Json* value = member(name);
  if (value == nullptr) badRequest(label(name) + " is required");
  // Large positive numbers are held as unsigned, so they are checked against the Id maximum before
  // get<Id>; floats, strings and booleans fail the integer check.
  if (value->is_number_unsigned()) {
    if (value->get<std::uint64_t>() >
        static_cast<std::uint64_t>(std::numeric_limits<domain::Id>::max()))
      badRequest(label(name) + " is out of range");
  } else if (!value->is_number_integer()) {
    badRequest(label(name) + " must be an integer");
  }
  domain::Id id = value->get<domain::Id>();
  if (id <= 0) badRequest(label(name) + " must be a positive integer");
  return id;
}

int JsonBody::integer(const char* name, std::optional<int> fallback) const {
  const Json* value = member(name);
  if (value == nullptr) {
    if (fallback) return *fallback;
    badRequest(label(name) + " is required");
  }
  if (!value->is_number_integer()) badRequest(label(name) + " must be an integer");
  // Both storages are checked against int limits first: 3000000000 is held unsigned and exceeds
  // 2147483647, so it is refused instead of narrowed.
  if (value->is_number_unsigned() ? value->get<std::uint64_t>() >
                                        static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                  : (value->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                     value->get<std::int64_t>() > std::numeric_limits<int>::max()))
    badRequest(label(name) + " is out of range");
  return value->get<int>();
}

domain::Instant JsonBody::instant(const char* name) const {
  std::string value = optionalText(name);
  if (value.empty()) badRequest(label(name) + " is required");
  auto instant = domain::parseInstant(value);
  if (!instant)
    badRequest(label(name) +
               " must be an ISO-8601 date and time with a zone, such as 2026-12-20T06:30:00Z");
  return *instant;
}

std::optional<std::vector<JsonBody>> JsonBody::objects(const char* name) const {
  const Json* value = member(name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_array()) badRequest(label(name) + " must be a list");
  std::vector<JsonBody> items;
  // Each item gets its own prefix such as "route[2]." so its refusals point at it.
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& item = (*value)[i];
    std::string where = label(name) + "[" + std::to_string(i) + "].";
    if (!item.is_object()) badRequest(label(name) + " must hold objects");
    items.push_back(JsonBody(item, where));
  }
  return items;
}

}  // namespace ferrovo::http
