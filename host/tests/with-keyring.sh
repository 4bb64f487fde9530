#!/bin/sh
# Runs a command inside a private session bus with an unlocked GNOME keyring,
# so tests reach a real Secret Service without touching the user's own.
set -e
export XDG_DATA_HOME="$(mktemp -d)"
export XDG_CACHE_HOME="$XDG_DATA_HOME/cache" XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
dbus-run-session -- sh -c 'echo -n test-pass | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
