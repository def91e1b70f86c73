#!/usr/bin/env bash
# Load benchmark of orchard-score-server on loopback, with wrk (64 connections):
#   "GetScore.php" (limit 30, the game's four bands), "GetMyScore.php" (random seeded players) and
#   "PostScore.php" (changing records), on a seeded board of a million players, first on SQLite, then on a
#   throwaway PostgreSQL cluster (fsync on), and nginx serving static files of the same sizes as the two
#   replies; photo uploads under a flood of costly pictures from one address, and the time a stop takes
#   with such uploads queued (bench-upload-flood); then the board's in-process rank and band latency
#   (bench-score-board).
#
#   bench/score-server/run.sh [BIN_DIR]        BIN_DIR holds the built programs (default build/release/bin)
#   bench/score-server/run.sh --processes N [BIN_DIR]
#                                              scale-out only: N servers over one PostgreSQL database
#                                              (the workers shared out between them, wrk's threads spread
#                                              over them): GetScore, GetMyScore and PostScore per second,
#                                              wait events sampled during the posts, and the delay from a
#                                              "Done" on one server to the record on another
#
# Builds nothing. Settings: ORCHARD_BENCH_PLAYERS (1000000), ORCHARD_BENCH_SECONDS per run (5),
# ORCHARD_BENCH_WORKERS for the server and for nginx (4), ORCHARD_BENCH_WRK_THREADS (4),
# ORCHARD_BENCH_NO_POSTGRES=1 to skip PostgreSQL. Every process it starts listens on 127.0.0.1 only and is
# stopped at the end; everything lives in a temporary directory that is removed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
processes=0
if [[ ${1:-} == --processes ]]; then
  processes=${2:-}
  [[ $processes =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --processes takes a positive whole number" >&2; exit 2; }
  shift 2
fi
bin=$(cd "${1:-$repo/build/release/bin}" && pwd)

# The PostgreSQL part needs a cluster: run the whole benchmark inside a throwaway one, with fsync on so
# that its "Done" is as durable as SQLite's.
if [[ -z ${ORCHARD_TEST_PG_URL:-} ]] && [[ -z ${ORCHARD_BENCH_NO_POSTGRES:-} || $processes -gt 0 ]]; then
  mode=()
  ((processes == 0)) || mode=(--processes "$processes")
  exec env ORCHARD_TEST_PG_FSYNC=on "$repo/scripts/with-test-services.sh" "${BASH_SOURCE[0]}" "${mode[@]}" "$bin"
fi

players=${ORCHARD_BENCH_PLAYERS:-1000000}
seconds=${ORCHARD_BENCH_SECONDS:-5}
workers=${ORCHARD_BENCH_WORKERS:-4}
wrk_threads=${ORCHARD_BENCH_WRK_THREADS:-4}
connections=64
for number in "$players" "$seconds" "$workers" "$wrk_threads"; do
  [[ $number =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: \"$number\" is not a positive whole number" >&2; exit 2; }
done
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed (scripts/debian-packages.txt)" >&2; exit 2; }
done
for program in orchard-score-server score-seed; do
  [[ -x $bin/$program ]] || { echo "run.sh: $bin/$program is missing: build it first" >&2; exit 2; }
done

work=$(mktemp -d /tmp/orchard-bench.XXXXXX)
chmod 755 "$work"  # nginx workers run as an unprivileged user and read the static files from here
cleanup() {  # only the background jobs of this script that still run
  for pid in $(jobs -p); do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
results=$work/results.txt
# Loopback figures move with whatever else the machine runs: the load before and after goes with them.
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)" >"$results"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

wait_for() {  # URL: until it answers 200, for at most two minutes (a million players load in seconds)
  for _ in $(seq 1 240); do
    curl -sf -o /dev/null --max-time 2 "$1" && return 0
    sleep 0.5
  done
  echo "run.sh: $1 did not answer" >&2
  return 1
}

# LABEL SCRIPT URL [SCRIPT ARGS]: one bounded wrk run; its requests per second, p99 latency and failures.
run_wrk() {
  local label=$1 script=$2 url=$3
  shift 3
  local out=$work/wrk-${label// /-}.txt
  ORCHARD_BENCH_LUA_DIR=$here timeout $((seconds + 60)) wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" \
    --timeout 5s --latency ${script:+-s "$here/$script"} "$url" -- "$@" >"$out"
  local rps p99 failed errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$out")
  p99=$(awk '$1 == "99%" {print $2}' "$out")
  failed=$(awk '/^failed / {print $2 " of " $4}' "$out")
  errors=$(awk '/Socket errors|Non-2xx/ {printf "%s ", $0}' "$out")
  printf '%-34s %12s req/s   p99 %9s   failed %s %s\n' "$label" "$rps" "$p99" "${failed:-n/a}" "$errors" | tee -a "$results"
}

start_server() {  # LABEL ARGS...: starts the server on a free port; sets server_pid and server_url
  local label=$1
  shift
  local port
  port=$(free_port)
  # The rise limit off: the load posts random levels for seeded players, far faster than play.
  "$bin/orchard-score-server" --listen 127.0.0.1 --port "$port" --workers "${server_workers:-$workers}" --rate 0 --access-log off \
    --seconds-per-level 0 "$@" 2>"$work/server-$label.log" &
  server_pid=$!
  server_url=http://127.0.0.1:$port
  wait_for "$server_url/healthz"
  grep -m1 "serving on" "$work/server-$label.log" >&2 || true
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || { echo "run.sh: the server did not stop cleanly:" >&2; tail -5 "$work/server-$1.log" >&2; }
}

# The three requests against one store.
measure_store() {
  local label=$1
  run_wrk "$label GetScore.php" get_score.lua "$server_url/"
  run_wrk "$label GetMyScore.php" get_my_score.lua "$server_url/" "$players"
  run_wrk "$label PostScore.php" post_score.lua "$server_url/" "$players"
}

reply_size() {  # URL FORM
  curl -sf --max-time 5 -d "$2" "$1" | wc -c
}

seed() {  # LABEL STORE-ARGS...
  local label=$1
  shift
  local start=$SECONDS
  "$bin/score-seed" --players "$players" "$@" 2>"$work/seed-$label.log"
  echo "seeded $players players into $label in $((SECONDS - start)) s" | tee -a "$results"
}

# N servers over the cluster's database, then out.
if ((processes > 0)); then
  echo "== PostgreSQL, $processes processes" >&2
  # The time of each WAL flush, for the figures of the post run (a setting of this throwaway cluster).
  psql "$ORCHARD_TEST_PG_URL" -qAtc "ALTER SYSTEM SET track_wal_io_timing = on" -c "SELECT pg_reload_conf()" >/dev/null
  seed postgresql --database "$ORCHARD_TEST_PG_URL" --data-dir "$work/pg-seed"
  server_workers=$((workers / processes > 0 ? workers / processes : 1))
  ports=() pids=()
  for i in $(seq 1 "$processes"); do
    start_server "pg-$i" --database "$ORCHARD_TEST_PG_URL" --data-dir "$work/pg-$i"
    ports+=("${server_url##*:}")
    pids+=("$server_pid")
  done
  export ORCHARD_BENCH_PORTS="${ports[*]}"
  label="PostgreSQL ${processes}x${server_workers} workers"
  run_wrk "$label GetScore.php" get_score.lua "$server_url/"
  run_wrk "$label GetMyScore.php" get_my_score.lua "$server_url/" "$players"
  # What the database's sessions wait for while the posts run, ten samples a second.
  (while :; do
    psql "$ORCHARD_TEST_PG_URL" -Atc "SELECT coalesce(wait_event_type, 'CPU') || ':' || coalesce(wait_event, '-') \
      FROM pg_stat_activity WHERE state = 'active' AND backend_type = 'client backend' AND pid <> pg_backend_pid()"
    sleep 0.1
  done) >"$work/pg-waits.txt" 2>/dev/null &
  sampler_pid=$!
  # Commits and WAL flushes during the posts: posts per flush tells how many "Done" share one sync.
  wal_counts() {
    psql "$ORCHARD_TEST_PG_URL" -Atc "SELECT w.wal_sync, w.wal_sync_time, d.xact_commit FROM pg_stat_wal AS w, \
      pg_stat_database AS d WHERE d.datname = current_database()"
  }
  IFS='|' read -r syncs_before sync_ms_before commits_before <<<"$(wal_counts)"
  run_wrk "$label PostScore.php" post_score.lua "$server_url/" "$players"
  IFS='|' read -r syncs_after sync_ms_after commits_after <<<"$(wal_counts)"
  kill "$sampler_pid" && wait "$sampler_pid" 2>/dev/null || true
  posts=$(awk '/^failed / {print $4}' "$work/wrk-${label// /-}-PostScore.php.txt")
  python3 - "$seconds" "$posts" "$syncs_before" "$syncs_after" "$sync_ms_before" "$sync_ms_after" \
    "$commits_before" "$commits_after" <<'PY' | tee -a "$results"
import sys
seconds, posts, s0, s1, t0, t1, c0, c1 = (float(v) for v in sys.argv[1:])
syncs = s1 - s0
flushes = (f"{syncs / seconds:.0f} WAL flushes/s of {(t1 - t0) / syncs:.2f} ms each, {posts / syncs:.1f} posts a flush"
           if syncs > 0 else "no WAL flush (fsync off)")
print(f"during the posts: {(c1 - c0) / seconds:.0f} commits/s (follower polls included), {flushes}")
PY
  echo "active sessions during the posts (wait event: samples):" \
    "$(sort "$work/pg-waits.txt" | uniq -c | sort -rn | head -6 | awk '{printf "%s %s; ", $2, $1}')" | tee -a "$results"
  if ((processes > 1)); then
    python3 "$here/follower_delay.py" 300 "${ports[@]}" | tee -a "$results"
  fi
  for i in "${!pids[@]}"; do
    server_pid=${pids[$i]}
    stop_server "pg-$((i + 1))"
  done
  echo
  echo "score server on loopback: $players players over PostgreSQL (fsync on), $processes processes of" \
    "$server_workers workers, $connections connections, ${seconds} s a run, $wrk_threads wrk threads, $(nproc) cores"
  cat "$results"
  echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

echo "== SQLite" >&2
seed sqlite --data-dir "$work/sqlite"
start_server sqlite --data-dir "$work/sqlite"
prefix=$server_url/Brackenfold/Pulpwing
band_bytes=0
for band in "minScore=1000" "minScore=500&maxScore=1000" "minScore=100&maxScore=500" "minScore=0&maxScore=100"; do
  band_bytes=$((band_bytes + $(reply_size "$prefix/GetScore.php" "limit=30&$band")))
done
band_bytes=$((band_bytes / 4))
my_bytes=$(reply_size "$prefix/GetMyScore.php" "idDevice=seed-$((players / 2))")
measure_store SQLite
stop_server sqlite

echo "== nginx (static files of ${band_bytes} and ${my_bytes} bytes)" >&2
mkdir -p "$work/static" "$work/nginx"
head -c "$band_bytes" /dev/zero | tr '\0' 'x' >"$work/static/band.txt"
head -c "$my_bytes" /dev/zero | tr '\0' 'x' >"$work/static/my.txt"
chmod -R a+rX "$work/static"
nginx_port=$(free_port)
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $workers;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  default_type text/plain;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/static;
  }
}
CONF
nginx -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" -g "daemon off;" &
nginx_pid=$!
wait_for "http://127.0.0.1:$nginx_port/band.txt"
run_wrk "nginx static ${band_bytes} B (GetScore)" "" "http://127.0.0.1:$nginx_port/band.txt"
run_wrk "nginx static ${my_bytes} B (GetMyScore)" "" "http://127.0.0.1:$nginx_port/my.txt"
kill -TERM "$nginx_pid"
wait "$nginx_pid" || true

if [[ -n ${ORCHARD_TEST_PG_URL:-} ]]; then
  echo "== PostgreSQL" >&2
  seed postgresql --database "$ORCHARD_TEST_PG_URL" --data-dir "$work/pg-seed"
  start_server postgresql --database "$ORCHARD_TEST_PG_URL" --data-dir "$work/pg-data"
  measure_store PostgreSQL
  stop_server postgresql
fi

# Photo uploads under a flood of costly pictures from one address (bench-upload-flood): how long an honest
# upload from another address waits, with the default limits and with the scan and CPU limits lifted (so
# that only the queue's fairness stands between them); then SIGTERM with twenty such uploads queued or
# running, and how long the stop took.
if [[ -x $bin/bench-upload-flood ]]; then
  echo "== photo uploads under a flood from one address" >&2
  lifted=(--max-photo-scans 1000000 --photo-decode-seconds 3600)
  start_server photos-default --data-dir "$work/photos-default"
  timeout 600 "$bin/bench-upload-flood" "${server_url##*:}" 16 | sed 's/^/default limits: /' | tee -a "$results"
  stop_server photos-default
  # Every accepted file is then decoded in full, one at a time for that address: a short queue keeps the run short.
  start_server photos-lifted --data-dir "$work/photos-lifted" "${lifted[@]}" --max-pending-uploads-per-address 2
  timeout 600 "$bin/bench-upload-flood" "${server_url##*:}" 16 | sed 's/^/scan and CPU limits lifted: /' | tee -a "$results"
  stop_server photos-lifted
  start_server photos-stop --data-dir "$work/photos-stop" "${lifted[@]}" --max-pending-uploads-per-address 32
  timeout 600 "$bin/bench-upload-flood" "${server_url##*:}" 20 --no-honest >"$work/flood-stop.txt" &
  flood_pid=$!
  sleep 2  # every upload read: one or two checks running, the rest queued
  stop_began=$(date +%s%N)
  stop_server photos-stop
  stop_ended=$(date +%s%N)
  wait "$flood_pid" || true
  printf 'SIGTERM with 20 costly uploads queued or running: the server exited after %d ms; %s\n' \
    $(((stop_ended - stop_began) / 1000000)) "$(cat "$work/flood-stop.txt")" | tee -a "$results"
fi

if [[ -x $bin/bench-score-board ]]; then
  echo "== in-process board latency" >&2
  "$bin/bench-score-board" "$players" | tee -a "$results"
fi

echo
echo "score server on loopback: $players players, $connections connections, ${seconds} s a run," \
  "$workers server/nginx workers, $wrk_threads wrk threads, $(nproc) cores"
cat "$results"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
