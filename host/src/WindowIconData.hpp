#pragma once

#include <cstdint>
#include <span>

namespace ferrovo::host {

inline constexpr int kWindowIconSize = 32;
// 32 x 32 RGBA, rendered from the page icon when the program is built.
extern const std::span<const std::uint8_t> kWindowIconRgba;

}  // namespace ferrovo::host
