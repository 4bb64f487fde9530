/*
 * Makes random bearer tokens, reduces them to SHA-256 digests for storage, and checks a text's
 * shape before any lookup.
 */
#include "auth/AccessTokens.h"

#include <sodium.h>

namespace ferrovo::auth {

namespace {
constexpr std::size_t kTokenBytes = 32;
constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}  // namespace

std::string newAccessToken() {
  unsigned char bytes[kTokenBytes];
  randombytes_buf(bytes, sizeof bytes);
  // ENCODED_LEN counts the terminating NUL. For 32 bytes it is 44, of which 43 are text, hence the
  // - 1 in the length check.
  char text[sodium_base64_ENCODED_LEN(kTokenBytes, kVariant)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, kVariant);
  // Wipes the raw bytes so only the encoded copy leaves.
  sodium_memzero(bytes, sizeof bytes);
  return text;
}

std::string tokenDigest(std::string_view token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool looksLikeAccessToken(std::string_view text) {
  if (text.size() != sodium_base64_ENCODED_LEN(kTokenBytes, kVariant) - 1) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace ferrovo::auth
