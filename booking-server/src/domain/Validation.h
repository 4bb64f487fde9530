#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrovo::domain {

// The member's text with white space trimmed; refused when empty or longer than `maxChars`.
std::string requiredText(std::string_view value, std::string_view member, std::size_t maxChars);

// The member's text with white space trimmed, possibly empty; refused when too long.
std::string optionalText(std::string_view value, std::string_view member, std::size_t maxChars);

}  // namespace ferrovo::domain
