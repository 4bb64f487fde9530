#!/usr/bin/env bash
# booking-server as an operator meets it: --help texts, start-up failures told in one line with
# a non-zero status, the health answer, and the documented backup of a database in use.
#   check-service-operation.sh BOOKING_SERVER_BINARY
set -euo pipefail
bin=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cd "$tmp"

# --- help texts: standard output, status 0; a missing or unknown command is a usage error (2).
for command in "" serve seed-demo create-manager; do
  out=$("$bin" $command --help 2>err) || fail "booking-server $command --help failed"
  [ ! -s err ] || fail "booking-server $command --help wrote to standard error"
  grep -q "^Usage: booking-server ${command:-COMMAND}" <<<"$out" || fail "no usage for '$command'"
done
status=0
"$bin" >/dev/null 2>err || status=$?
{ [ "$status" = 2 ] && grep -q "^Usage:" err; } || fail "no command: status $status"
status=0
"$bin" launch >/dev/null 2>err || status=$?
{ [ "$status" = 2 ] && grep -q 'unknown command "launch"' err; } || fail "unknown command: status $status"

# --- start-up failures. Root writes anywhere, so as root the checks drop the capabilities that
# let it; then folders and files deny it as they deny the service's own user.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
  else
    "$@"
  fi
}
# expect_failure WHAT EXPECTED_LINE ARGS...: status 1 and exactly that one line on stderr (a
# service that starts anyway is stopped after a while: status 124).
expect_failure() {
  local what=$1 expected=$2
  shift 2
  local status=0
  as_user timeout 10 "$bin" "$@" >/dev/null 2>err || status=$?
  [ "$status" = 1 ] || fail "$what: status $status, want 1 ($(cat err))"
  [ "$(wc -l <err)" = 1 ] || fail "$what: want one line on standard error, got:
$(cat err)"
  [ "$(cat err)" = "$expected" ] || fail "$what: said '$(cat err)', want '$expected'"
}

"$bin" seed-demo --db seeded.db --hash-cost test >/dev/null 2>&1 || fail "seed-demo failed"
mkdir locked && chmod 555 locked
cp seeded.db readonly.db && chmod 444 readonly.db
mkdir folder.db

expect_failure "folder missing" \
  "booking-server: cannot create database missing/booking.db: missing: No such file or directory" \
  serve --db missing/booking.db --listen 127.0.0.1:0
expect_failure "folder not writable" \
  "booking-server: cannot create database locked/booking.db: locked: Permission denied" \
  serve --db locked/booking.db --listen 127.0.0.1:0
expect_failure "database not writable" \
  "booking-server: cannot write database readonly.db: Permission denied" \
  serve --db readonly.db --listen 127.0.0.1:0
expect_failure "database is a folder" \
  "booking-server: cannot write database folder.db: Is a directory" \
  serve --db folder.db --listen 127.0.0.1:0
{ [ ! -e locked/booking.db ] && [ ! -e missing ]; } || fail "a failed start left a database behind"

# start_server DB [ARGS...]: serves on a free loopback port; sets $port.
start_server() {
  local db=$1
  shift
  "$bin" serve --db "$db" --listen 127.0.0.1:0 "$@" 2>"$db.log" &
  servers+=($!)
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's|^booking-server: listening on http://127.0.0.1:\([0-9]*\)/api$|\1|p' "$db.log")
    [ -n "$port" ] && return 0
    kill -0 "${servers[-1]}" 2>/dev/null || fail "serve $db ended: $(cat "$db.log")"
    sleep 0.1
  done
  fail "serve $db did not start: $(cat "$db.log")"
}

# http METHOD PATH [BODY]: the answer's status line and body, over bash's own TCP client.
http() {
  local body=${3:-}
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s /api%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
    "$1" "$2" "${#body}" "$body" >&3
  local answer
  answer=$(cat <&3 | tr -d '\r')
  exec 3<&-
  echo "$answer" | head -n1
  echo "$answer" | sed '1,/^$/d'
}

start_server seeded.db --hash-cost test
first_port=$port
expect_failure "port taken" \
  "booking-server: cannot listen on 127.0.0.1:$first_port: Address already in use" \
  serve --db other.db --listen "127.0.0.1:$first_port"

# --- health: no token needed, nothing but the status.
health=$(http GET /health)
[ "$health" = $'HTTP/1.1 200 OK\n{"status":"ok"}' ] || fail "GET /api/health answered: $health"

# --- backup while serving (booking-server/README.md): both ways give a whole, consistent copy
# that holds the latest commit, still in the write-ahead log.
registered=$(http POST /auth/register \
  '{"email":"backup.check@example.org","password":"backup-check-1","fullName":"Backup Check"}')
grep -q '^HTTP/1.1 201' <<<"$registered" || fail "registration before the backup: $registered"
[ -s seeded.db-wal ] || fail "the running service's database is not in WAL mode"
sqlite3 seeded.db ".backup backup.db"
sqlite3 seeded.db "VACUUM INTO 'vacuumed.db'"
for copy in backup.db vacuumed.db; do
  [ "$(sqlite3 "$copy" 'PRAGMA integrity_check')" = ok ] || fail "$copy is damaged"
  [ "$(sqlite3 "$copy" "SELECT count(*) FROM users WHERE email = 'backup.check@example.org'")" = 1 ] ||
    fail "$copy lacks the latest registration"
  start_server "$copy"
  [ "$(http GET /health | head -n1)" = "HTTP/1.1 200 OK" ] || fail "the service does not start on $copy"
done

echo "booking-server: help, start-up failures, health and backup as documented"
