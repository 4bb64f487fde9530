/*
 * Turns sign-up, sign-in and account-management requests into store calls. Inputs are checked and
 * refused through domain::badRequest, and passwords go through the PasswordHasher. Each successful
 * sign-up or sign-in opens a session whose token is returned once, while only its SHA-256 digest
 * is stored. authenticate later maps a presented token back to a user by that digest.
 */
#include "auth/AccountService.h"

#include "auth/AccessTokens.h"
#include "domain/Errors.h"
#include "domain/Text.h"
#include "domain/Validation.h"
#include "store/Store.h"

namespace ferrovo::auth {

namespace {

constexpr std::size_t kPasswordMin = 8;
constexpr std::size_t kPasswordMax = 1024;

std::string checkedEmail(std::string_view email) {
  // An empty address gets its own message, ahead of the 254-character limit and the shape check.
  if (email.empty()) domain::badRequest("email is required");
  if (email.size() > 254 || !domain::isPlausibleEmail(email))
    domain::badRequest("Please enter a valid email address");
  return std::string(email);
}

std::string checkedFullName(std::string_view fullName) {
  std::string name = domain::optionalText(fullName, "fullName", 200);
  // A name under two characters, as counted by domain::characterCount, is refused after the
  // 200-limit text check.
  if (domain::characterCount(name) < 2) domain::badRequest("Full name is too short");
  return name;
}

}  // namespace

void checkNewPassword(std::string_view password) {
  std::size_t length = domain::characterCount(password);
  if (length < kPasswordMin)
    domain::badRequest("Password must be at least " + std::to_string(kPasswordMin) + " characters");
  if (length > kPasswordMax)
    domain::badRequest("Password must be at most " + std::to_string(kPasswordMax) + " characters");
}

AuthResult AccountService::registerCustomer(std::string_view email, std::string_view password,
                                            std::string_view fullName) {
  // Checked in the order the sign-up form checks them.
  std::string address = checkedEmail(email);
  // The password is checked before the name, and nothing is hashed or stored until every check
  // passes.
  checkNewPassword(password);
  domain::UserInput input{address, checkedFullName(fullName), domain::Role::Customer, "", ""};
  domain::User user = store_.createUser(input, hasher_.hash(password), domain::currentInstant());
  return openSession(user);
}

AuthResult AccountService::signIn(std::string_view email, std::string_view password) {
  auto credentials = store_.findCredentials(email);
  if (!credentials) {
    // Unknown addresses still pay for one verification, so response time does not reveal which
    // addresses exist.
    hasher_.verifyNothing(password);
    throw domain::DomainError(domain::ErrorKind::Unauthorized, "Invalid email or password");
  }
  if (!hasher_.verify(credentials->passwordHash, password))
    throw domain::DomainError(domain::ErrorKind::Unauthorized, "Invalid email or password");
  return openSession(credentials->user);
}

std::optional<Caller> AccountService::authenticate(std::string_view token) {
  // Malformed tokens are turned away without hashing or a store query.
  if (!looksLikeAccessToken(token)) return std::nullopt;
  std::string digest = tokenDigest(token);
  auto user = store_.userForSession(digest, domain::currentInstant());
  if (!user) return std::nullopt;
  // The digest is kept on the Caller so updateUser can hand it to the store.
  return Caller{*user, digest};
}

AuthResult AccountService::openSession(const domain::User& user) {
  std::string token = newAccessToken();
  domain::Instant now = domain::currentInstant();
  // Only the digest is stored, and the plain token exists only in the result returned to the
  // client. The session expires at now plus tokenLifetime_.
  store_.createSession(tokenDigest(token), user.id, now, now + tokenLifetime_);
  return AuthResult{token, user};
}

domain::UserInput AccountService::checkedInput(const UserFields& fields) {
  auto role = domain::parseRole(fields.role);
  // The role is parsed first, so a bad role is reported before a bad email or name.
  if (!role) domain::badRequest("role must be CUSTOMER or MANAGER");
  return domain::UserInput{checkedEmail(fields.email), checkedFullName(fields.fullName), *role,
                           domain::optionalText(fields.phone, "phone", 50),
                           domain::optionalText(fields.address, "address", 500)};
}

std::vector<domain::User> AccountService::users() { return store_.listUsers(); }

domain::User AccountService::user(Id id) {
  return domain::existing(store_.findUser(id), "User", id);
}

domain::User AccountService::createUser(const UserFields& fields) {
  domain::UserInput input = checkedInput(fields);
  // Creating an account requires a password. In updateUser, by contrast, an absent or empty
  // password keeps the stored hash.
  if (!fields.password) domain::badRequest("password is required");
  checkNewPassword(*fields.password);
  return store_.createUser(input, hasher_.hash(*fields.password), domain::currentInstant());
}

domain::User AccountService::updateUser(Id id, const UserFields& fields, const Caller& caller) {
  domain::UserInput input = checkedInput(fields);
  std::optional<std::string> hash;
  if (fields.password && !fields.password->empty()) {
    checkNewPassword(*fields.password);
    hash = hasher_.hash(*fields.password);
  }
  return store_.updateUser(id, input, hash, caller.tokenDigest);
}

void AccountService::deleteUser(Id id) { store_.deleteUser(id); }

domain::User AccountService::createManager(std::string_view email, std::string_view password,
                                           std::string_view fullName) {
  // Goes through createUser, so a manager made from the command line meets the same email, name
  // and password checks. Phone and address are left empty.
  return createUser(UserFields{std::string(email), std::string(fullName), "MANAGER", "", "",
                               std::string(password)});
}

}  // namespace ferrovo::auth
