#!/usr/bin/env bash
# The rendered icons, read back by other programs: `file` for the PNGs, icoutils for the
# Windows icon, libicns for the Apple icon.
#   check-icons.sh PACKAGING_DIR IDENTIFIER
set -euo pipefail
dir=$1 id=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# "PNG image data, 32 x 32, 8-bit/color RGBA, non-interlaced" -> "32 x 32 RGBA"
png_kind() { file -b "$1" | sed -n 's/^PNG image data, \([0-9]* x [0-9]*\), 8-bit\/color \(RGBA\).*/\1 \2/p'; }
expect_png() {
  [ -f "$1" ] || fail "missing $1"
  [ "$(png_kind "$1")" = "$2 x $2 RGBA" ] || fail "$1 is not a $2x$2 RGBA PNG: $(file -b "$1")"
}

for size in 16 24 32 48 64 128 256; do
  expect_png "$dir/hicolor/${size}x${size}/apps/$id.png" "$size"
done
expect_png "$dir/icons/32x32.png" 32
expect_png "$dir/icons/128x128.png" 128
expect_png "$dir/icons/128x128@2x.png" 256

# The artwork fills the icon: a blank (fully transparent) picture also passes the size checks.
[ "$(stat -c %s "$dir/hicolor/256x256/apps/$id.png")" -gt 4000 ] || fail "the 256 px icon looks empty"

# Windows icon: six images in the order of the executable's icon group, each a whole PNG.
ico=$dir/icons/icon.ico
widths=$(icotool -l "$ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')
[ "$widths" = "32 16 24 48 64 256 " ] || fail "icon.ico holds sizes '$widths'"
for i in 0 1 2 3 4 5; do
  offset=$(od -An -tu4 --endian=little -j $((6 + 16 * i + 12)) -N4 "$ico" | tr -d ' ')
  magic=$(od -An -tx1 -j "$offset" -N8 "$ico" | tr -d ' \n')
  [ "$magic" = 89504e470d0a1a0a ] || fail "image $i of icon.ico is not PNG-compressed"
done

# Apple icon: every element listed; libicns decodes the PNG kinds it knows.
icns=$dir/icons/icon.icns
listing=$(icns2png -l "$icns" 2>/dev/null)
types=$(sed -n "s/^ *'\([a-z0-9]\{4\}\)'.*/\1/p" <<<"$listing" | tr '\n' ' ')
[ "$types" = "icp4 icp5 ic11 ic12 ic07 ic08 ic13 ic09 ic14 ic10 " ] || fail "icon.icns holds '$types'"
grep -q "'ic08' 256x256 32-bit" <<<"$listing" || fail "icon.icns: no 256x256 ic08"
grep -q "'ic09' 512x512 32-bit" <<<"$listing" || fail "icon.icns: no 512x512 ic09"
grep -q "'ic10' 1024x1024 32-bit" <<<"$listing" || fail "icon.icns: no 1024x1024 ic10"

echo "icons of $id: complete"
