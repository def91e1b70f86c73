#!/usr/bin/env bash
# board_memory.sh BIN_DIR DATA_DIR PLAYERS [SERVER ARGS...]: starts orchard-score-server on a seeded store (score-seed
# with the same settings) and prints the start-up time (until /healthz answers), the steady RSS once the
# board is loaded, the peak RSS of the start-up and both per player, then stops the server.
# The RSS of a server on an empty board (of SQLite, whatever the store) is printed too, so the board's own
# share can be told apart.
set -euo pipefail
bin=$1 data=$2 players=$3
shift 3
work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }

# DATA_DIR LABEL [SERVER ARGS...]: start-up seconds, steady and peak RSS (KiB).
measure() {
  local port start
  port=$(free_port)
  start=$(date +%s.%N)
  "$bin/orchard-score-server" --listen 127.0.0.1 --port "$port" --access-log off --data-dir "$1" "${@:3}" \
    2>"$work/server-$2.log" &
  server_pid=$!
  for _ in $(seq 1 1200); do
    curl -sf -o /dev/null --max-time 2 "http://127.0.0.1:$port/healthz" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server-$2.log" >&2; exit 1; }
    sleep 0.05
  done
  local seconds rss peak
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  rss=$(status_kib "$server_pid" VmRSS)
  peak=$(status_kib "$server_pid" VmHWM)
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=
  echo "$seconds $rss $peak"
}

read -r _ empty_rss _ < <(measure "$work/empty" empty)
read -r seconds rss peak < <(measure "$data" board "$@")
echo "players in the store:   $players"
echo "start-up:               $seconds s"
echo "steady RSS:             $((rss / 1024)) MiB (empty board: $((empty_rss / 1024)) MiB)"
echo "peak RSS of start-up:   $((peak / 1024)) MiB ($(echo "scale=2; $peak / $rss" | bc) x steady)"
if ((players > 0)); then
  echo "RSS per player:         $((rss * 1024 / players)) B (above the empty board: $(((rss - empty_rss) * 1024 / players)) B)"
fi
