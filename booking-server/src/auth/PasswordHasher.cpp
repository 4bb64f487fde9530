/*
 * Wraps libsodium's Argon2id string hashing with a semaphore that caps how many hashes or
 * verifications run at once. Each call holds a Slot for its duration.
 */
#include "auth/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace ferrovo::auth {

namespace {

// Releases a hashing slot however the hashing ends.
class Slot {
 public:
  explicit Slot(std::counting_semaphore<64>& slots) : slots_(slots) { slots_.acquire(); }
  ~Slot() { slots_.release(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  std::counting_semaphore<64>& slots_;
};

std::ptrdiff_t slotCount() {
  // The slot count follows the core count, kept within 2 to 8, so an unknown count of 0 becomes 2.
  return std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 2, 8);
}

}  // namespace

HashCost standardHashCost() {
  return HashCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

std::optional<HashCost> hashCostNamed(std::string_view name) {
  if (name == "standard") return standardHashCost();
  if (name == "test") return HashCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
  return std::nullopt;
}

PasswordHasher::PasswordHasher(HashCost cost) : cost_(cost), slots_(slotCount()) {
  // libsodium must be initialised before the first hash, which the decoy hash below needs.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  unsigned char noise[32];
  randombytes_buf(noise, sizeof noise);
  // The decoy is a real hash of 32 random bytes at the configured cost, so verifyNothing does the
  // same work as checking a real account.
  decoy_ = hash(std::string_view(reinterpret_cast<const char*>(noise), sizeof noise));
}

std::string PasswordHasher::hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  Slot slot(slots_);
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit,
                            cost_.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool PasswordHasher::verify(const std::string& storedHash, std::string_view password) {
  Slot slot(slots_);
  // The work factors are read from storedHash, not from cost_.
  return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNothing(std::string_view password) { verify(decoy_, password); }

}  // namespace ferrovo::auth
