#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the booking-server tests.
#
#   cluster.sh start STATE_DIR   initdb in a fresh temporary folder, start on a free port, make the
#                                service's role; writes STATE_DIR/admin-uri and STATE_DIR/app-uri
#   cluster.sh stop STATE_DIR    stop it and remove its folder
#
# PostgreSQL refuses to run as root, so under root the server runs as the system user
# ferrovo-pgtest (made on first use). Both roles get random passwords with SCRAM authentication,
# so the tests also see how the service handles a URI that carries one.
set -euo pipefail

command=${1:-}
state=${2:-}
if [[ -z "$command" || -z "$state" ]]; then
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
  echo "cluster.sh: PostgreSQL server programs not found under /usr/lib/postgresql (apt-get install postgresql)" >&2
  exit 1
fi

run_as=()
if [[ $(id -u) -eq 0 ]]; then
  user=ferrovo-pgtest
  if ! id -u "$user" >/dev/null 2>&1; then
    # Another run may be making it at the same moment.
    useradd --system --user-group --home-dir /nonexistent --no-create-home \
      --shell /usr/sbin/nologin "$user" 2>/dev/null || id -u "$user" >/dev/null
  fi
  run_as=(runuser -u "$user" --)
fi
# The server's user may have no access to the caller's folder (a checkout under /root).
cd /

stop_cluster() {
  [[ -f "$state/cluster.env" ]] || return 0
  local data=""
  data=$(sed -n 's/^DATA=//p' "$state/cluster.env")
  if [[ -n "$data" && -d "$data/db" ]]; then
    "${run_as[@]}" "$bindir/pg_ctl" -D "$data/db" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [[ -n "$data" && "$data" == /tmp/booking-server-pg.* ]]; then
    rm -rf "$data"
  fi
  rm -f "$state/cluster.env" "$state/admin-uri" "$state/app-uri"
}

random_secret() { head -c 18 /dev/urandom | base64 | tr '+/' '-_'; }

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$command" in
  stop)
    stop_cluster
    ;;
  start)
    mkdir -p "$state"
    stop_cluster  # a cluster left behind by an interrupted run
    data=$(mktemp -d /tmp/booking-server-pg.XXXXXX)
    chmod 700 "$data"
    admin_password=$(random_secret)
    app_password=$(random_secret)
    printf '%s\n' "$admin_password" >"$data/pwfile"
    if ((${#run_as[@]})); then chown -R ferrovo-pgtest: "$data"; fi
    "${run_as[@]}" "$bindir/initdb" -D "$data/db" -U ferrovo_admin --pwfile="$data/pwfile" \
      --auth=scram-sha-256 -E UTF8 --locale=C >"$data/initdb.log" 2>&1 ||
      { cat "$data/initdb.log" >&2; exit 1; }
    rm -f "$data/pwfile"

    # Speed over durability: this server only ever holds test data.
    started=""
    for _ in $(seq 1 20); do
      port=$((20000 + RANDOM % 40000))
      port_in_use "$port" && continue
      if "${run_as[@]}" "$bindir/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 30 \
        -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c max_connections=300 -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
        start >/dev/null; then
        started=yes
        break
      fi
    done
    if [[ -z "$started" ]]; then
      tail -n 20 "$data/server.log" >&2 || true
      echo "cluster.sh: PostgreSQL did not start" >&2
      exit 1
    fi
    printf 'DATA=%s\nPORT=%s\n' "$data" "$port" >"$state/cluster.env"

    PGPASSWORD=$admin_password "$bindir/psql" -X -q -v ON_ERROR_STOP=1 \
      -h 127.0.0.1 -p "$port" -U ferrovo_admin -d postgres \
      -c "CREATE ROLE ferrovo_app LOGIN PASSWORD '$app_password'" >/dev/null
    umask 077
    printf 'postgresql://ferrovo_admin:%s@127.0.0.1:%s/postgres\n' "$admin_password" "$port" \
      >"$state/admin-uri"
    printf 'postgresql://ferrovo_app:%s@127.0.0.1:%s\n' "$app_password" "$port" >"$state/app-uri"
    echo "PostgreSQL test server on 127.0.0.1:$port (data in $data)"
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
