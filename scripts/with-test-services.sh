#!/usr/bin/env bash
# Runs the given command with the services the tests need started around it, and exits with its code.
#
# PostgreSQL: a throwaway PostgreSQL 15 cluster in a temporary directory, listening on 127.0.0.1 only on a
# free port, run as the unprivileged "postgres" user when this script runs as root. Its URL is exported as
# ORCHARD_TEST_PG_URL (trust authentication: the cluster is loopback-only and lives for this command only).
# It runs with fsync off for speed; ORCHARD_TEST_PG_FSYNC=on keeps it on (benchmarks of durable commits).
# The binaries' folder is exported as ORCHARD_TEST_PG_BIN, for tests that start (and kill) a cluster of
# their own. Only for a cluster inside a network namespace of its own (deploy/scale-out.sh --delay-ms):
# ORCHARD_TEST_PG_LISTEN names its addresses (default 127.0.0.1) and ORCHARD_TEST_PG_TRUST a network whose
# connections it trusts as well.
# Without the PostgreSQL binaries the command runs without it, and tests that need it skip (with CI=true
# they fail: CI installs every service).
set -uo pipefail

pg_bin=/usr/lib/postgresql/15/bin
if [[ ! -x $pg_bin/initdb || ! -x $pg_bin/pg_ctl ]]; then
  echo "with-test-services: no PostgreSQL 15 in $pg_bin; running without it" >&2
  "$@"
  exit $?
fi

as_owner=()
cluster_root=$(mktemp -d /tmp/orchard-test-pg.XXXXXX)
if [[ $(id -u) -eq 0 ]]; then
  chown postgres: "$cluster_root"
  as_owner=(runuser -u postgres --)
fi
data=$cluster_root/data
log=$cluster_root/server.log

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null ||
    echo $((20000 + RANDOM % 20000))
}

stop_cluster() {
  "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1
  rm -rf "$cluster_root"
}

if ! "${as_owner[@]}" "$pg_bin/initdb" -D "$data" -U postgres -A trust -E UTF8 --no-sync >"$cluster_root/initdb.log" 2>&1; then
  echo "with-test-services: initdb failed:" >&2
  cat "$cluster_root/initdb.log" >&2
  rm -rf "$cluster_root"
  exit 1
fi

if [[ -n ${ORCHARD_TEST_PG_TRUST:-} ]]; then
  echo "host all all $ORCHARD_TEST_PG_TRUST trust" >>"$data/pg_hba.conf"
fi

started=0
for attempt in 1 2 3 4 5; do
  port=$(free_port)
  if "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$data" -l "$log" -w -t 30 \
      -o "-c listen_addresses=${ORCHARD_TEST_PG_LISTEN:-127.0.0.1} -p $port -k $cluster_root -c fsync=${ORCHARD_TEST_PG_FSYNC:-off} -c max_connections=200" start >/dev/null 2>&1; then
    started=1
    break
  fi
done
if [[ $started -ne 1 ]]; then
  echo "with-test-services: PostgreSQL did not start:" >&2
  cat "$log" >&2
  stop_cluster
  exit 1
fi
trap stop_cluster EXIT

export ORCHARD_TEST_PG_URL="postgresql://postgres@127.0.0.1:$port/postgres"
export ORCHARD_TEST_PG_BIN=$pg_bin
echo "with-test-services: PostgreSQL 15 at $ORCHARD_TEST_PG_URL" >&2
"$@"
status=$?
exit $status
