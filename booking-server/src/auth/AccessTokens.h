#pragma once

#include <string>
#include <string_view>

namespace ferrovo::auth {

// A fresh bearer token: 32 random bytes in unpadded base64url (43 characters).
std::string newAccessToken();

// The SHA-256 of a token (32 raw bytes): the only form in which tokens are stored.
std::string tokenDigest(std::string_view token);

// True for texts shaped like the tokens newAccessToken makes.
bool looksLikeAccessToken(std::string_view text);

}  // namespace ferrovo::auth
