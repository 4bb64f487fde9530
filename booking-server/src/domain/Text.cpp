/*
 * Implements the UTF-8 text helpers on raw bytes: decodeAt reads one code point at a position, and
 * the public functions walk a string with it, re-encoding each decoded code point when folding
 * case. A byte that starts no valid sequence becomes a single invalid step of length 1, so every
 * loop advances and malformed input is passed through or counted rather than rejected. Case
 * mapping and the white space set are fixed code point ranges, not locale lookups.
 */
#include "domain/Text.h"

#include <cstdint>

namespace ferrovo::domain {

namespace {

struct Decoded {
  char32_t codePoint;
  std::size_t length;  // bytes taken; 1 for a byte that starts no valid sequence
  bool valid;
};

// The lead byte fixes the length, and masking with 0x7F >> length keeps its payload bits; each
// continuation byte adds six more. For C3 A9: length 2, C3 & 0x1F = 0x03, then (0x03 << 6) | 0x29
// = 0xE9. A stray continuation byte, a lead above 0xF4, or a sequence cut off by the end of the
// text gives an invalid step.
Decoded decodeAt(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size()) return {lead, 1, false};
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return {lead, 1, false};
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  return {cp, length, true};
}

// Reverses decodeAt's assembly: the code point's size picks 1 to 4 bytes, so 0xE9 becomes C3 A9.
void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

bool inRange(char32_t cp, char32_t first, char32_t last) { return cp >= first && cp <= last; }

// Maps one upper-case code point to its lower-case partner by fixed offsets, e.g. 0xC9 + 32 = 0xE9
// and 0x100 + 1 = 0x101; 0xD7 and 0x3A2 are excluded from their ranges, and anything outside the
// ranges comes back unchanged.
char32_t lowerCase(char32_t cp) {
  if (inRange(cp, 'A', 'Z')) return cp + 32;
  if (inRange(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 32;
  // Latin Extended-A and Latin Extended Additional: upper and lower case alternate.
  if ((inRange(cp, 0x100, 0x12F) || inRange(cp, 0x132, 0x137) || inRange(cp, 0x14A, 0x177) ||
       inRange(cp, 0x1E00, 0x1E95) || inRange(cp, 0x1EA0, 0x1EFF)) &&
      cp % 2 == 0)
    return cp + 1;
  // In these two ranges the capitals sit on odd code points, so 0x141 becomes 0x142.
  if ((inRange(cp, 0x139, 0x148) || inRange(cp, 0x179, 0x17E)) && cp % 2 == 1) return cp + 1;
  if (cp == 0x178) return 0xFF;
  if (cp == 0x1A0 || cp == 0x1AF) return cp + 1;  // Ơ, Ư
  if (inRange(cp, 0x391, 0x3A9) && cp != 0x3A2) return cp + 32;
  if (inRange(cp, 0x410, 0x42F)) return cp + 32;
  if (inRange(cp, 0x400, 0x40F)) return cp + 80;
  return cp;
}

}  // namespace

std::string trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Leading white space is skipped only up to the first non-white or invalid byte; invalid bytes
  // count as content and are never trimmed. Text that is all white space yields an empty string,
  // because lastEnd then stays at begin.
  while (begin < end) {
    Decoded d = decodeAt(text, begin);
    if (!d.valid || !isWhiteSpace(d.codePoint)) break;
    begin += d.length;
  }
  // Walk forward remembering where the last non-white character ended.
  std::size_t lastEnd = begin;
  for (std::size_t pos = begin; pos < end;) {
    Decoded d = decodeAt(text, pos);
    pos += d.length;
    if (!d.valid || !isWhiteSpace(d.codePoint)) lastEnd = pos;
  }
  return std::string(text.substr(begin, lastEnd - begin));
}

// Invalid bytes are copied one at a time unchanged, so malformed input comes out byte for byte
// apart from the letters that were folded.
std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    Decoded d = decodeAt(text, pos);
    if (d.valid) {
      encode(lowerCase(d.codePoint), out);
    } else {
      out += text[pos];
    }
    pos += d.length;
  }
  return out;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // Each invalid byte counts as one character, so a lone 0xFF counts 1, as does the two-byte C3
  // A9.
  for (std::size_t pos = 0; pos < text.size(); pos += decodeAt(text, pos).length) ++count;
  return count;
}

bool isPlausibleEmail(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    Decoded d = decodeAt(text, pos);
    if (d.valid && isWhiteSpace(d.codePoint)) return false;
    pos += d.length;
  }
  // Exactly one at sign, not in first position; any white space, by the same set as trimming, has
  // already failed the test.
  std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
    return false;
  std::string_view domain = text.substr(at + 1);
  std::size_t dot = domain.find('.', 1);
  while (dot != std::string_view::npos) {
    if (dot + 1 < domain.size()) return true;
    dot = domain.find('.', dot + 1);
  }
  return false;
}

}  // namespace ferrovo::domain
