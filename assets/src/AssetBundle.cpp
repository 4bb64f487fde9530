/*
 * Serves the compiled-in interface files. find binary-searches the sorted entry span, brotliDecode
 * inflates one entry into a fresh buffer, and lookupAsset joins the two. serveAsset answers a
 * request, falling back to the entry page for anything missing or undecodable. The content type
 * comes from the path of the asset actually served, not from the path requested.
 */
#include "AssetBundle.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace ferrovo::assets {

const AssetEntry* AssetBundle::find(std::string_view path) const {
  // lower_bound needs entries_ sorted by path, and the exact-match test after it turns a near
  // neighbour into a miss.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<std::vector<std::uint8_t>> brotliDecode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::vector<std::uint8_t> out;
  std::size_t availableIn = stream.size();
  const std::uint8_t* nextIn = stream.data();
  // Output is drained 16 KiB at a time, so a 300000-byte asset takes about 19 passes through
  // NEEDS_MORE_OUTPUT.
  std::uint8_t chunk[16384];
  for (;;) {
    std::size_t availableOut = sizeof chunk;
    std::uint8_t* nextOut = chunk;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn,
                                                               &availableOut, &nextOut, nullptr);
    // What this call produced is copied before the result is acted on, so the last partial chunk
    // is kept on success.
    out.insert(out.end(), chunk, nextOut);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after a complete stream mean the entry is not what was packed.
        if (availableIn != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // An empty span lands here too, because the decoder asks for input it will never get.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<DecodedAsset> lookupAsset(const AssetBundle& bundle, std::string_view path) {
  const AssetEntry* entry = bundle.find(path);
  if (entry == nullptr) return std::nullopt;
  auto bytes = brotliDecode(entry->bytes);
  if (!bytes) return std::nullopt;
  return DecodedAsset{entry->path, std::move(*bytes)};
}

std::string_view contentTypeFor(std::string_view path) {
  struct Kind {
    std::string_view ending;
    std::string_view type;
  };
  static constexpr Kind kKinds[] = {
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
  };
  for (const Kind& kind : kKinds) {
    if (path.ends_with(kind.ending)) return kind.type;
  }
  return "application/octet-stream";
}

AssetResponse serveAsset(const AssetBundle& bundle, std::string_view path) {
  std::optional<DecodedAsset> asset;
  // "/" skips the lookup and goes straight to the entry page. An empty path is not "/", so it is
  // looked up, misses and falls back the same way.
  if (path != "/") asset = lookupAsset(bundle, path);
  if (!asset) asset = lookupAsset(bundle, kEntryPagePath);
  if (!asset) {
    // The packer refuses to build a bundle without a sound entry page.
    return AssetResponse{500, "text/plain", {}};
  }
  return AssetResponse{200, contentTypeFor(asset->path), std::move(asset->bytes)};
}

}  // namespace ferrovo::assets
