#!/usr/bin/env bash
# Launches the packaged program from its desktop entry, found by its id as a desktop finds it,
# on a virtual display: its window appears with the entry's class and the unpacked binary runs.
# Then closes it as a user would, through the window manager.
#   check-desktop-launch.sh UNPACKED_FERROVO_DEB IDENTIFIER
set -euo pipefail
root=$(cd "$1" && pwd) id=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$root/usr/share/applications/$id.desktop" ] || fail "no unpacked package in $root"

if [ -z "${CHECK_LAUNCH_ON_DISPLAY:-}" ]; then
  # A fresh display with a window manager; everything below runs inside it.
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
    env CHECK_LAUNCH_ON_DISPLAY=1 "$0" "$@"
fi

home=$(mktemp -d)
openbox 2>/dev/null &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Only the unpacked package on the paths a desktop searches, and a fresh profile.
XDG_DATA_DIRS=$root/usr/share PATH=$root/usr/bin:/usr/bin:/bin \
  XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
  gtk-launch "$id" || fail "gtk-launch could not start $id"

window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Ferrovo$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Ferrovo appeared"

class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "the window's class is not $id: $class"
pid=$(xprop -id "$window" _NET_WM_PID | sed 's/.* = //')
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/ferrovo" ] ||
  fail "the window belongs to $(readlink "/proc/$pid/exe"), not the packaged program"

wmctrl -c Ferrovo
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "the program did not end when its window was closed"
fi

echo "desktop entry $id.desktop launches the packaged program"
