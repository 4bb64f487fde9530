#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/PasswordHasher.h"
#include "domain/Records.h"

namespace ferrovo::store {
class Store;
}

namespace ferrovo::auth {

using domain::Id;

// Refuses a password shorter than 8 or longer than 1024 characters.
void checkNewPassword(std::string_view password);

// Who is making a request: the account behind a valid bearer token.
struct Caller {
  domain::User user;
  std::string tokenDigest;
  bool isManager() const { return user.role == domain::Role::Manager; }
};

struct AuthResult {
  std::string accessToken;
  domain::User user;
};

// An account as a manager edits it; the role is a text until checked. No password on an update
// keeps the old one.
struct UserFields {
  std::string email;
  std::string fullName;
  std::string role;
  std::string phone;
  std::string address;
  std::optional<std::string> password;
};

// Accounts, passwords and sessions.
class AccountService {
 public:
  AccountService(store::Store& store, PasswordHasher& hasher, std::chrono::seconds tokenLifetime)
      : store_(store), hasher_(hasher), tokenLifetime_(tokenLifetime) {}

  // Self-service registration always makes a CUSTOMER, signed in at once.
  AuthResult registerCustomer(std::string_view email, std::string_view password,
                              std::string_view fullName);
  // Refuses with the same message, after the same hashing work, whether the address is unknown
  // or the password wrong.
  AuthResult signIn(std::string_view email, std::string_view password);
  // The caller behind a bearer token, or nothing when it is unknown or expired.
  std::optional<Caller> authenticate(std::string_view token);

  std::vector<domain::User> users();
  domain::User user(Id id);
  domain::User createUser(const UserFields& fields);
  domain::User updateUser(Id id, const UserFields& fields, const Caller& caller);
  void deleteUser(Id id);

  // For the command line: a manager account made or refused outright.
  domain::User createManager(std::string_view email, std::string_view password,
                             std::string_view fullName);

 private:
  AuthResult openSession(const domain::User& user);
  domain::UserInput checkedInput(const UserFields& fields);

  store::Store& store_;
  PasswordHasher& hasher_;
  std::chrono::seconds tokenLifetime_;
};

}  // namespace ferrovo::auth
