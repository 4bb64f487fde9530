#!/usr/bin/env bash
# Installs what is missing, builds Ferrovo and the reference booking service,
# starts the service on loopback with demo data and opens Ferrovo against it.
# The service stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build="${FERROVO_BUILD_DIR:-build}"
port=8787
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFERROVO_SERVICE_URL="http://127.0.0.1:$port/api"
cmake --build "$build" -j"$(nproc)" --target ferrovo booking-server
server_bin="$build/booking-server/booking-server"

data="${XDG_DATA_HOME:-$HOME/.local/share}/ferrovo-demo"
db="$data/booking.db"
if [ ! -f "$db" ]; then
  mkdir -p "$data"
  chmod 700 "$data"
  echo "Creating the demo railway in $db."
  echo "The demo accounts' passwords are generated now and shown only this once:"
  "$server_bin" seed-demo --db "$db"
  echo "(Lost them? printf '%s\\n' NEW-PASSWORD | $server_bin create-manager --db $db --email you@example.org)"
fi

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "Port $port is already in use; stop what listens there and try again." >&2
  exit 1
fi
"$server_bin" serve --db "$db" --listen "127.0.0.1:$port" 2>"$data/booking-server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$data/booking-server.log" >&2; exit 1; }
  sleep 0.1
done

"$build/host/ferrovo"
