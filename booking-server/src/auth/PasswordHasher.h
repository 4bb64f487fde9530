#pragma once

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace ferrovo::auth {

// Argon2id work factors.
struct HashCost {
  unsigned long long opsLimit;
  std::size_t memLimitBytes;
};

// 2 passes over 64 MiB: above OWASP's minimum for Argon2id (2 passes over 19 MiB).
HashCost standardHashCost();

// "standard" (the default) or "test": the smallest cost libsodium accepts, for test suites that
// create many accounts. Never for real accounts.
std::optional<HashCost> hashCostNamed(std::string_view name);

// Argon2id password hashes through libsodium. The work factors travel inside each hash, so a
// hash made at any cost verifies under any setting. At most a few hashes run at once, which
// bounds memory under a burst of sign-ins.
class PasswordHasher {
 public:
  explicit PasswordHasher(HashCost cost);

  std::string hash(std::string_view password);
  bool verify(const std::string& storedHash, std::string_view password);
  // Spends the time of one verification, for sign-ins of unknown addresses.
  void verifyNothing(std::string_view password);

 private:
  HashCost cost_;
  std::counting_semaphore<64> slots_;
  std::string decoy_;
};

}  // namespace ferrovo::auth
