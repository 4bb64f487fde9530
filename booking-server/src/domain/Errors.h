#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace ferrovo::domain {

// The kinds of refusal a caller can be given; the HTTP layer maps each to a status code.
enum class ErrorKind {
  BadRequest,
  Unauthorized,
  Forbidden,
  NotFound,
  Conflict,
};

// A refusal with a message meant for the person who made the request.
class DomainError : public std::runtime_error {
 public:
  DomainError(ErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}

  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

[[noreturn]] inline void badRequest(const std::string& message) {
  throw DomainError(ErrorKind::BadRequest, message);
}
[[noreturn]] inline void notFound(const std::string& message) {
  throw DomainError(ErrorKind::NotFound, message);
}
[[noreturn]] inline void conflict(const std::string& message) {
  throw DomainError(ErrorKind::Conflict, message);
}

// "Trip 7 not found"
[[noreturn]] inline void missing(const char* kind, std::int64_t id) {
  notFound(std::string(kind) + " " + std::to_string(id) + " not found");
}

// The record when there is one, else NotFound naming it.
template <class Record>
Record existing(std::optional<Record> record, const char* kind, std::int64_t id) {
  if (!record) missing(kind, id);
  return std::move(*record);
}

}  // namespace ferrovo::domain
