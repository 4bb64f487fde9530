#!/usr/bin/env bash
# Installs what is missing, builds Ferrovo and the reference booking service,
# starts the service on loopback with demo data and opens Ferrovo against it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build="${FERROVO_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target ferrovo booking-server

demo="$build/demo"
mkdir -p "$demo"
accounts="$demo/demo-accounts.txt"
if [ ! -f "$demo/ferrovo-demo.db" ]; then
  # Demo passwords are made here, never built in; kept readable by this user only.
  umask 077
  manager_password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
  customer_password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
  FERROVO_DEMO_MANAGER_PASSWORD="$manager_password" FERROVO_DEMO_CUSTOMER_PASSWORD="$customer_password" \
    "$build/booking-server/booking-server" seed-demo --db "$demo/ferrovo-demo.db" >/dev/null
  printf 'manager@ferrovo.test  %s\ncustomer@ferrovo.test %s\n' "$manager_password" "$customer_password" >"$accounts"
fi
echo "Demo accounts (also in $accounts):"
cat "$accounts"

"$build/booking-server/booking-server" serve --db "$demo/ferrovo-demo.db" --listen 127.0.0.1:8787 \
  2>"$demo/booking-server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null && break
  sleep 0.1
done

"$build/host/ferrovo"
