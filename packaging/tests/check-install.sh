#!/usr/bin/env bash
# `cmake --install`: the program's component lays out exactly what a desktop needs, and a plain
# install puts both programs on the path without the package-only files.
#   check-install.sh BUILD_DIR IDENTIFIER
set -euo pipefail
build=$1 id=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

DESTDIR=$tmp/app cmake --install "$build" --prefix /usr --component ferrovo >/dev/null
expected=(
  usr/bin/ferrovo
  "usr/share/applications/$id.desktop"
  usr/share/doc/ferrovo/changelog.Debian.gz
  usr/share/doc/ferrovo/copyright
  usr/share/lintian/overrides/ferrovo
  usr/share/man/man1/ferrovo.1.gz
  "usr/share/metainfo/$id.metainfo.xml"
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
actual=$(cd "$tmp/app" && find . -type f -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "the ferrovo component installs:
$(diff <(echo "$wanted") <(echo "$actual") || true)"
[ -x "$tmp/app/usr/bin/ferrovo" ] || fail "ferrovo is not executable"
desktop-file-validate "$tmp/app/usr/share/applications/$id.desktop"
# The tree as a software centre reads it: metainfo, its launchable desktop entry.
appstreamcli validate-tree --no-net --pedantic --strict \
  --override=cid-desktopapp-is-not-rdns=pedantic "$tmp/app" >/dev/null ||
  fail "appstreamcli validate-tree refused the installed tree"

DESTDIR=$tmp/all cmake --install "$build" --prefix /usr/local >/dev/null
for program in ferrovo booking-server; do
  [ -x "$tmp/all/usr/local/bin/$program" ] || fail "a plain install has no $program on the path"
done
if find "$tmp/all" -name '*.service' -o -path '*lintian*' | grep -q .; then
  fail "a plain install must leave the package-only files out"
fi

echo "install layout of $id: as expected"
