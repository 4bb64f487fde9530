// Build-time tool: renders the artwork into every icon the packages carry.
//
//   ferrovo-render-icons SVG NAME OUTDIR
//
// OUTDIR/hicolor/SIZExSIZE/apps/NAME.png   the desktop's icon theme, 16 to 256 pixels
// OUTDIR/icons/32x32.png, 128x128.png, 128x128@2x.png
// OUTDIR/icons/icon.ico                    32, 16, 24, 48, 64 and 256 pixels, PNG-compressed
// OUTDIR/icons/icon.icns                   16 to 1024 pixels, PNG-compressed
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The deleter drops one GObject reference when a Pixbuf goes out of scope, including while an
// exception unwinds.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;
using Bytes = std::vector<std::uint8_t>;

// The artwork is not square: it is scaled to fit and centred on a transparent canvas.
Pixbuf render(const std::string& svg, int size) {
  GError* error = nullptr;
  // With aspect ratio preserved, the result fits within size × size and one side may be shorter;
  // for example, 2:1 artwork at 64 gives 64 × 32.
  Pixbuf art(gdk_pixbuf_new_from_file_at_scale(svg.c_str(), size, size, TRUE, &error));
  if (!art) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot render " + svg + ": " + message);
  }
  // Guarantees an alpha channel. If art has one, an extra reference lets art and rgba each own it.
  // Otherwise add_alpha makes an opaque RGBA copy, where FALSE means no colour is turned
  // transparent.
  Pixbuf rgba(gdk_pixbuf_get_has_alpha(art.get())
                  ? GDK_PIXBUF(g_object_ref(art.get()))
                  : gdk_pixbuf_add_alpha(art.get(), FALSE, 0, 0, 0));
  Pixbuf canvas(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
  // A fresh pixbuf's pixels are uninitialised; filling with 0 makes every pixel transparent black.
  gdk_pixbuf_fill(canvas.get(), 0);
  const int w = gdk_pixbuf_get_width(rgba.get()), h = gdk_pixbuf_get_height(rgba.get());
  // For example, 64 × 32 inside size 64 lands at (0, 16); integer division puts the extra pixel of
  // an odd gap on the right or bottom.
  gdk_pixbuf_copy_area(rgba.get(), 0, 0, w, h, canvas.get(), (size - w) / 2, (size - h) / 2);
  return canvas;
}

Bytes png(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", &error, nullptr)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot encode PNG: " + message);
  }
  // The GLib buffer is copied into the vector and then freed with g_free, so only the vector
  // outlives the call.
  Bytes bytes(buffer, buffer + length);
  g_free(buffer);
  return bytes;
}

void write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  // create_directories throws on failure, which main catches. Truncation replaces any file left by
  // an earlier run.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open also leaves the stream false, so both open and write failures throw
  // here.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Writes the least significant byte first; for example, value 0x0120 with 2 bytes gives 20 01.
void putLe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Always writes 4 bytes, most significant first.
void putBe(Bytes& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Windows icon: a directory of entries, each pointing at a whole PNG file.
Bytes ico(const std::vector<std::pair<int, Bytes>>& images) {
  Bytes out;
  putLe(out, 0, 2);  // reserved
  putLe(out, 1, 2);  // type: icon
  putLe(out, static_cast<std::uint32_t>(images.size()), 2);
  // Image data starts after the 6-byte header and one 16-byte entry per image; for the six images
  // main passes, that is 6 + 96 = 102.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& [size, data] : images) {
    // Width and height fit in one byte each, so 256 is stored as 0.
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));  // 0 means 256
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);   // no palette
    out.push_back(0);   // reserved
    putLe(out, 1, 2);   // colour planes
    putLe(out, 32, 2);  // bits per pixel
    putLe(out, static_cast<std::uint32_t>(data.size()), 4);
    putLe(out, offset, 4);
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
  return out;
}

// Apple icon: "icns", the total length, then typed chunks; these types all hold a PNG file.
Bytes icns(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes body;
  for (const auto& [type, data] : chunks) {
    body.insert(body.end(), type.begin(), type.end());
    // A chunk's length counts its 4-byte type and 4-byte length fields plus the data. The types
    // main passes are exactly four characters.
    putBe(body, static_cast<std::uint32_t>(8 + data.size()));
    body.insert(body.end(), data.begin(), data.end());
  }
  Bytes out{'i', 'c', 'n', 's'};
  // The total covers the 8-byte file header plus every chunk.
  putBe(out, static_cast<std::uint32_t>(8 + body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status is 2 for wrong usage, 1 for any exception and 0 on success.
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " SVG NAME OUTDIR\n";
    return 2;
  }
  const std::string svg = argv[1], name = argv[2];
  const fs::path out = argv[3];
  try {
    std::map<int, Bytes> pngs;
    // Each size is rendered once from the SVG itself rather than scaled from a larger bitmap, and
    // the encoded PNG is reused by every output below.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512, 1024})
      pngs[size] = png(render(svg, size).get());

    // The icon theme gets sizes up to 256; 512 and 1024 are used only in icon.icns.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::string dir = std::to_string(size) + "x" + std::to_string(size);
      write(out / "hicolor" / dir / "apps" / (name + ".png"), pngs[size]);
    }
    write(out / "icons" / "32x32.png", pngs[32]);
    write(out / "icons" / "128x128.png", pngs[128]);
    // The @2x variant of 128 is the 256-pixel image.
    write(out / "icons" / "128x128@2x.png", pngs[256]);
    // Entries appear in this order, with 32 first, and the data follows the same order.
    write(out / "icons" / "icon.ico", ico({{32, pngs[32]},
                                           {16, pngs[16]},
                                           {24, pngs[24]},
                                           {48, pngs[48]},
                                           {64, pngs[64]},
                                           {256, pngs[256]}}));
    // Some encodings appear under two chunk types: the 32-pixel PNG under icp5 and ic11, 256 under
    // ic08 and ic13, and 512 under ic09 and ic14.
    write(out / "icons" / "icon.icns", icns({{"icp4", pngs[16]},
                                             {"icp5", pngs[32]},
                                             {"ic11", pngs[32]},
                                             {"ic12", pngs[64]},
                                             {"ic07", pngs[128]},
                                             {"ic08", pngs[256]},
                                             {"ic13", pngs[256]},
                                             {"ic09", pngs[512]},
                                             {"ic14", pngs[512]},
                                             {"ic10", pngs[1024]}}));
  } catch (const std::exception& e) {
    std::cerr << "ferrovo-render-icons: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
