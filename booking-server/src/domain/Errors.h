#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace ferrovo::domain
