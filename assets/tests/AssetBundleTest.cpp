/*
 * Checks the asset bundle two ways. The real compiled bundle is compared against the interface
 * build's files on disk. A small hand-built bundle, compressed here and including one damaged
 * entry and one with trailing bytes, drives the fallback and decode-failure paths. Helpers read
 * files, Brotli-compress text at quality 11 with a 22-bit window, and turn byte vectors into
 * strings for comparison.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "AssetBundle.hpp"

namespace fs = std::filesystem;
using namespace ferrovo::assets;

namespace {

std::vector<std::uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> compress(std::string_view text) {
  // The 64 spare bytes above the encoder's worst-case bound give BrotliEncoderCompress room, and
  // size is then cut to what it actually wrote.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Every file of the interface build comes back byte for byte under its type.
TEST(CompiledBundle, ServesEveryBuiltFileByteForByte) {
  // FERROVO_DIST_DIR comes from the build. Each file's path relative to it, with forward slashes
  // and a leading slash, is the request path the bundle must answer.
  const fs::path dist = FERROVO_DIST_DIR;
  std::set<std::string> served;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    const std::string path = "/" + fs::relative(item.path(), dist).generic_string();
    SCOPED_TRACE(path);
    AssetResponse response = serveAsset(compiledBundle(), path);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, contentTypeFor(path));
    EXPECT_EQ(response.body, readBytes(item.path()));
    served.insert(path);
  }
  // Matching the count shows the bundle holds nothing beyond the built files, since each served
  // path was inserted once.
  EXPECT_EQ(compiledBundle().entries().size(), served.size());
}

TEST(CompiledBundle, HoldsTheFiveInterfaceFiles) {
  std::multiset<std::string_view> types;
  for (const AssetEntry& entry : compiledBundle().entries()) {
    types.insert(contentTypeFor(entry.path));
  }
  EXPECT_EQ(compiledBundle().entries().size(), 5u);
  EXPECT_EQ(types.count("text/html"), 1u);
  EXPECT_EQ(types.count("text/javascript"), 1u);
  EXPECT_EQ(types.count("text/css"), 1u);
  // The two SVG entries are the favicon and the icon sheet that are checked by name below.
  EXPECT_EQ(types.count("image/svg+xml"), 2u);
  EXPECT_NE(compiledBundle().find("/favicon.svg"), nullptr);
  EXPECT_NE(compiledBundle().find("/icons.svg"), nullptr);
}

TEST(CompiledBundle, EntryPageNamesTheBundledScriptAndStyleSheet) {
  const std::string page = text(serveAsset(compiledBundle(), "/").body);
  for (const AssetEntry& entry : compiledBundle().entries()) {
    // Only the hashed script and style sheet under /assets/index- must be named by the page.
    if (entry.path.starts_with("/assets/index-")) {
      EXPECT_NE(page.find(std::string(entry.path)), std::string::npos) << entry.path;
    }
  }
  EXPECT_NE(page.find(R"(<div id="root"></div>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<script type="module" crossorigin src="/assets/index-)"),
            std::string::npos);
}

TEST(ContentType, FollowsTheEnding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-AbCd1234.js", "text/javascript"},
      {"/assets/x.css", "text/css"},
      {"/favicon.svg", "image/svg+xml"},
      {"/data.bin", "application/octet-stream"},
      {"/js", "application/octet-stream"},
  };
  for (auto [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
}

class FixtureBundle : public ::testing::Test {
 protected:
  const std::string page = "<!doctype html><div id=\"root\"></div>";
  const std::string script = "console.log('hi')";
  std::vector<std::uint8_t> pageData = compress(page);
  std::vector<std::uint8_t> scriptData = compress(script);
  // Flipping a middle byte and dropping the last byte gives a stream the decoder rejects, so
  // "/broken.css" must fall back.
  std::vector<std::uint8_t> damaged = [this] {
    auto d = compress("body { color: red }");
    d[d.size() / 2] ^= 0xff;
    d.resize(d.size() - 1);
    return d;
  }();
  // A zero byte after a complete stream trips the trailing-input check in brotliDecode.
  std::vector<std::uint8_t> trailing = [this] {
    auto d = compress("x");
    d.push_back(0);
    return d;
  }();
  // The entries are listed in path order, as find's binary search requires.
  std::vector<AssetEntry> entries{
      {"/app.js", scriptData},
      {"/broken.css", damaged},
      {"/index.html", pageData},
      {"/trailing.svg", trailing},
  };
  AssetBundle bundle{entries};
};

TEST_F(FixtureBundle, UnknownAndDamagedPathsAnswerTheEntryPage) {
  // Covers the root, a miss, both undecodable entries, the empty path, a trailing slash, a dotted
  // path and a case change. Each must end on the entry page with type text/html.
  const std::string_view fallbacks[] = {"/", "/no-such-file", "/broken.css",    "/trailing.svg",
                                        "",  "/app.js/",      "/../index.html", "/APP.JS"};
  for (std::string_view path : fallbacks) {
    AssetResponse response = serveAsset(bundle, path);
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(response.contentType, "text/html") << path;
    EXPECT_EQ(text(response.body), page) << path;
  }
}

TEST_F(FixtureBundle, LookupTreatsUndecodableEntriesAsMissing) {
  EXPECT_FALSE(lookupAsset(bundle, "/broken.css"));
  EXPECT_FALSE(lookupAsset(bundle, "/missing.js"));
  auto script = lookupAsset(bundle, "/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(text(script->bytes), "console.log('hi')");
}

TEST_F(FixtureBundle, EachRequestDecompressesIntoItsOwnIdenticalBuffer) {
  AssetResponse first = serveAsset(bundle, "/app.js");
  AssetResponse second = serveAsset(bundle, "/app.js");
  EXPECT_EQ(first.body, second.body);
  // Different data pointers show that each response got its own newly decompressed buffer.
  EXPECT_NE(first.body.data(), second.body.data());
  EXPECT_EQ(first.contentType, "text/javascript");
}

TEST(BrotliDecode, HandlesEmptyAndLargeStreams) {
  // A compressed empty text is a valid stream that decodes to nothing. An empty byte span is no
  // stream at all and yields nothing.
  EXPECT_EQ(brotliDecode(compress("")), std::vector<std::uint8_t>{});
  std::string big(300000, 'a');
  // Every seventh byte varies so the 300000 bytes are not one run, and the output spans many 16
  // KiB decode chunks.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(text(*brotliDecode(compress(big))), big);
  EXPECT_FALSE(brotliDecode(std::vector<std::uint8_t>{}));
}
