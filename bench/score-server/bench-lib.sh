# Shell pieces the score server's load runs share; sourced by bench/score-server/run.sh and
# deploy/scale-out.sh, which set before calling them:
#   here      this folder (the wrk scripts)          bin        the built programs
# and the run's sizes (bench_settings), and may set:
#   client=(ip netns exec NS)  where the clients (curl, wrk, python) run; default here
#   server_prefix=(...)        where the servers run; server_host their address (default 127.0.0.1)
#   server_workers             workers of each server (default $workers)
# bench_workspace makes `work` (a temporary folder, removed at the exit with every background job still
# running) and `results` (the figures, printed at the end).

client=()
server_prefix=()

bench_settings() {  # the run's sizes from the environment (the defaults of bench/score-server/README.md)
  players=${ORCHARD_BENCH_PLAYERS:-1000000}
  seconds=${ORCHARD_BENCH_SECONDS:-5}
  workers=${ORCHARD_BENCH_WORKERS:-4}
  wrk_threads=${ORCHARD_BENCH_WRK_THREADS:-4}
  connections=64
  for number in "$players" "$seconds" "$workers" "$wrk_threads"; do
    [[ $number =~ ^[1-9][0-9]*$ ]] || { echo "$(basename "$0"): \"$number\" is not a positive whole number" >&2; exit 2; }
  done
}

require_tools() {  # TOOL...
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "$(basename "$0"): $tool is not installed (scripts/debian-packages.txt)" >&2; exit 2; }
  done
}

require_programs() {  # PROGRAM...: built, in $bin
  for program in "$@"; do
    [[ -x $bin/$program ]] || { echo "$(basename "$0"): $bin/$program is missing: build it first" >&2; exit 2; }
  done
}

bench_workspace() {
  work=$(mktemp -d /tmp/orchard-bench.XXXXXX)
  chmod 755 "$work"  # nginx workers run as an unprivileged user and read files from here
  trap bench_cleanup EXIT
  results=$work/results.txt
  # Loopback figures move with whatever else the machine runs: the load before and after goes with them.
  echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)" >"$results"
}

bench_cleanup() {  # only the background jobs of this script that still run
  for pid in $(jobs -p); do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

wait_for() {  # URL: until it answers 200, for at most two minutes (a million players load in seconds)
  for _ in $(seq 1 240); do
    "${client[@]}" curl -sf -o /dev/null --max-time 2 "$1" && return 0
    sleep 0.5
  done
  echo "$(basename "$0"): $1 did not answer" >&2
  return 1
}

# LABEL SCRIPT URL [SCRIPT ARGS]: one bounded wrk run; its requests per second, p99 latency and failures.
run_wrk() {
  local label=$1 script=$2 url=$3
  shift 3
  local out=$work/wrk-${label// /-}.txt
  ORCHARD_BENCH_LUA_DIR=$here "${client[@]}" timeout $((seconds + 60)) wrk -t"$wrk_threads" -c"$connections" \
    -d"${seconds}s" --timeout 5s --latency ${script:+-s "$here/$script"} "$url" -- "$@" >"$out"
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
  local port host=${server_host:-127.0.0.1}
  port=$(free_port)
  # The rise limit off: the load posts random levels for seeded players, far faster than play.
  "${server_prefix[@]}" "$bin/orchard-score-server" --listen "$host" --port "$port" --workers "${server_workers:-$workers}" \
    --rate 0 --access-log off --seconds-per-level 0 "$@" 2>"$work/server-$label.log" &
  server_pid=$!
  server_url=http://$host:$port
  wait_for "$server_url/healthz"
  grep -m1 "serving on" "$work/server-$label.log" >&2 || true
}

stop_server() {  # LABEL: the server of server_pid
  kill -TERM "$server_pid"
  wait "$server_pid" || { echo "$(basename "$0"): the server did not stop cleanly:" >&2; tail -5 "$work/server-$1.log" >&2; }
}

seed() {  # LABEL STORE-ARGS...
  local label=$1
  shift
  local start=$SECONDS
  "$bin/score-seed" --players "$players" "$@" 2>"$work/seed-$label.log"
  echo "seeded $players players into $label in $((SECONDS - start)) s" | tee -a "$results"
}

# FOLDER: an nginx.conf in FOLDER for a throwaway nginx ($workers workers, no access log, its files in
# FOLDER) whose http block includes FOLDER/site.conf; started by start_nginx, which sets nginx_pid.
nginx_config() {
  local folder=$1
  mkdir -p "$folder"
  cat >"$folder/nginx.conf" <<CONF
worker_processes $workers;
pid $folder/nginx.pid;
error_log $folder/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $folder/body;
  proxy_temp_path $folder/proxy;
  fastcgi_temp_path $folder/fastcgi;
  uwsgi_temp_path $folder/uwsgi;
  scgi_temp_path $folder/scgi;
  default_type text/plain;
  keepalive_requests 1000000;
  include $folder/site.conf;
}
CONF
}

start_nginx() {  # FOLDER
  "${client[@]}" nginx -p "$1" -e "$1/error.log" -c "$1/nginx.conf" -g "daemon off;" &
  nginx_pid=$!
}

# What the database's active sessions wait for, ten samples a second, from start_wait_sampler URL until
# print_wait_events, which prints the six most frequent.
start_wait_sampler() {
  (while :; do
    psql "$1" -Atc "SELECT coalesce(wait_event_type, 'CPU') || ':' || coalesce(wait_event, '-') \
      FROM pg_stat_activity WHERE state = 'active' AND backend_type = 'client backend' AND pid <> pg_backend_pid()"
    sleep 0.1
  done) >"$work/pg-waits.txt" 2>/dev/null &
  sampler_pid=$!
}

print_wait_events() {
  kill "$sampler_pid" && wait "$sampler_pid" 2>/dev/null || true
  echo "active sessions during the posts (wait event: samples):" \
    "$(sort "$work/pg-waits.txt" | uniq -c | sort -rn | head -6 | awk '{printf "%s %s; ", $2, $1}')" | tee -a "$results"
}

# Commits and WAL flushes of the database from start_flush_count until print_flush_count SECONDS LABEL (the
# run_wrk label of the posts): each "Done" waits for a flush, so posts per flush tells how many share one sync.
wal_counts() {
  psql "$ORCHARD_TEST_PG_URL" -Atc "SELECT w.wal_sync, w.wal_sync_time, d.xact_commit FROM pg_stat_wal AS w, \
    pg_stat_database AS d WHERE d.datname = current_database()"
}

start_flush_count() {
  # The time of each WAL flush too (a setting of the throwaway cluster).
  psql "$ORCHARD_TEST_PG_URL" -qAtc "ALTER SYSTEM SET track_wal_io_timing = on" -c "SELECT pg_reload_conf()" >/dev/null
  IFS='|' read -r syncs_before sync_ms_before commits_before <<<"$(wal_counts)"
}

print_flush_count() {
  local syncs_after sync_ms_after commits_after posts
  IFS='|' read -r syncs_after sync_ms_after commits_after <<<"$(wal_counts)"
  posts=$(awk '/^failed / {print $4 - $2}' "$work/wrk-${2// /-}.txt")
  python3 - "$1" "$posts" "$syncs_before" "$syncs_after" "$sync_ms_before" "$sync_ms_after" \
    "$commits_before" "$commits_after" <<'PY' | tee -a "$results"
import sys
seconds, posts, s0, s1, t0, t1, c0, c1 = (float(v) for v in sys.argv[1:])
syncs = s1 - s0
flushes = (f"{syncs / seconds:.0f} WAL flushes/s of {(t1 - t0) / syncs:.2f} ms each, {posts / syncs:.1f} posts \"Done\" a flush"
           if syncs > 0 else "no WAL flush (fsync off)")
print(f"during the posts: {(c1 - c0) / seconds:.0f} commits/s (follower polls included), {flushes}")
PY
}
