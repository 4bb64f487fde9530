#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo: what the desktop's own validators say of them,
# and that both name the program as its window does (class and application id: the identifier).
#   check-desktop-files.sh IDENTIFIER VERSION DESKTOP_FILE METAINFO_FILE
set -euo pipefail
id=$1 version=$2 desktop=$3 metainfo=$4
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the desktop entry must be named $id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = ferrovo ] || fail "Exec must start the installed ferrovo: $(key Exec)"
[ "$(key Icon)" = "$id" ] || fail "Icon must be the themed icon $id: $(key Icon)"
[ "$(key StartupWMClass)" = "$id" ] || fail "StartupWMClass must be the window's class $id"
[ "$(key Type)" = Application ] || fail "Type must be Application"

# AppStream 0.16 wants an application id of three labels or more. Ours has two on purpose: it
# keys every user's profile folder and keyring item, so it cannot change. The validator allows
# lowering exactly this finding for such ids; every other finding still fails.
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo must be named $id.metainfo.xml"
appstreamcli validate --no-net --pedantic --strict \
  --override=cid-desktopapp-is-not-rdns=pedantic "$metainfo" ||
  fail "appstreamcli refused $metainfo"
element() { grep -o "<$1[^>]*>[^<]*</$1>" "$metainfo" | head -n1 | sed 's/<[^>]*>//g'; }
[ "$(element id)" = "$id" ] || fail "the metainfo's id must be $id: $(element id)"
[ "$(element launchable)" = "$id.desktop" ] || fail "the metainfo must launch $id.desktop"
[ "$(element binary)" = ferrovo ] || fail "the metainfo must provide the binary ferrovo"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | sed 's/.*"\(.*\)"/\1/')
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the program is $version"

echo "desktop entry and metainfo of $id $version: valid"
