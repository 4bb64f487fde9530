#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ferrovo::assets {

// One compiled-in interface file: its request path and its content as one
// Brotli stream. Neither the decompressed size nor a content type is stored.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> bytes;
};

// Read-only map from request path to entry, fixed when the program is built.
class AssetBundle {
 public:
  // `entries` must be sorted by path and outlive the bundle (it is static data).
  explicit constexpr AssetBundle(std::span<const AssetEntry> entries) : entries_(entries) {}

  const AssetEntry* find(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

// The bundle generated from the interface build.
const AssetBundle& compiledBundle();

struct DecodedAsset {
  std::string_view path;
  std::vector<std::uint8_t> bytes;
};

struct AssetResponse {
  int status = 200;
  std::string_view contentType;
  std::vector<std::uint8_t> body;
};

inline constexpr std::string_view kEntryPagePath = "/index.html";

// Decodes one whole Brotli stream; nothing when the stream is damaged or truncated.
std::optional<std::vector<std::uint8_t>> brotliDecode(std::span<const std::uint8_t> stream);

// The entry under `path`, decompressed anew; nothing when absent or undecodable.
std::optional<DecodedAsset> lookupAsset(const AssetBundle& bundle, std::string_view path);

std::string_view contentTypeFor(std::string_view path);

// Answers one request on the app origin: "/" and every path that is not a
// sound entry get the entry page.
AssetResponse serveAsset(const AssetBundle& bundle, std::string_view path);

}  // namespace ferrovo::assets
