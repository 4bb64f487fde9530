#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrovo::domain {

// White space is the set the interface trims: ASCII tab to carriage return, space, no-break
// space, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
std::string trimWhiteSpace(std::string_view text);

// Lower-cases Latin (Vietnamese included), Greek and Cyrillic letters; other bytes stay as
// they are. Used for case-insensitive searching.
std::string foldCase(std::string_view text);

// Characters (code points) in a UTF-8 text.
std::size_t characterCount(std::string_view text);

// One at sign, no white space, and a full stop with text on both sides after the at sign:
// the same test the sign-in form makes.
bool isPlausibleEmail(std::string_view text);

}  // namespace ferrovo::domain
