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
source "$here/bench-lib.sh"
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

bench_settings
require_tools wrk nginx curl python3
require_programs orchard-score-server score-seed
bench_workspace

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

# N servers over the cluster's database, then out.
if ((processes > 0)); then
  echo "== PostgreSQL, $processes processes" >&2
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
  start_wait_sampler "$ORCHARD_TEST_PG_URL"
  start_flush_count
  run_wrk "$label PostScore.php" post_score.lua "$server_url/" "$players"
  print_flush_count "$seconds" "$label PostScore.php"
  print_wait_events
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
mkdir -p "$work/static"
head -c "$band_bytes" /dev/zero | tr '\0' 'x' >"$work/static/band.txt"
head -c "$my_bytes" /dev/zero | tr '\0' 'x' >"$work/static/my.txt"
chmod -R a+rX "$work/static"
nginx_port=$(free_port)
nginx_config "$work/nginx"
cat >"$work/nginx/site.conf" <<CONF
server {
  listen 127.0.0.1:$nginx_port;
  root $work/static;
}
CONF
start_nginx "$work/nginx"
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
