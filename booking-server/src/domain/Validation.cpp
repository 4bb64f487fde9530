/*
 * Turns a raw request member into trimmed text of bounded length, throwing through badRequest.
 * requiredText reuses optionalText, so an overlong value is refused as too long before emptiness
 * is checked, and length counts code points, not bytes.
 */
#include "domain/Validation.h"

#include "domain/Errors.h"
#include "domain/Text.h"

namespace ferrovo::domain {

std::string requiredText(std::string_view value, std::string_view member, std::size_t maxChars) {
  std::string text = optionalText(value, member, maxChars);
  if (text.empty()) badRequest(std::string(member) + " is required");
  return text;
}

std::string optionalText(std::string_view value, std::string_view member, std::size_t maxChars) {
  std::string text = trimWhiteSpace(value);
  if (characterCount(text) > maxChars)
    badRequest(std::string(member) + " is too long (at most " + std::to_string(maxChars) +
               " characters)");
  return text;
}

}  // namespace ferrovo::domain
