#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Ferrovo need.
set -euo pipefail

packages=(
  build-essential pkg-config cmake ninja-build git ca-certificates
  libwebkit2gtk-4.1-dev libsecret-1-dev libbrotli-dev
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev libssl-dev libpq-dev postgresql
  libgtest-dev googletest libbenchmark-dev clang-format
  xvfb xauth dbus gnome-keyring webkit2gtk-driver openbox wmctrl xdotool x11-utils
  imagemagick librsvg2-bin librsvg2-common libgl1-mesa-dri fonts-dejavu-core chromium
  desktop-file-utils appstream lintian icoutils icnsutils file libgtk-3-bin systemd sqlite3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
