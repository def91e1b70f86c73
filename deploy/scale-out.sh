#!/usr/bin/env bash
# Scale-out on one machine: a PostgreSQL cluster, N orchard-score-server processes over its one database,
# and nginx in front of them with this folder's example configuration (nginx-orchard-score.conf: its proxy
# rules as they are, plain HTTP on a loopback port instead of TLS, its upstream the N servers); then a load
# run through nginx with wrk (64 connections): GetScore.php, GetMyScore.php and PostScore.php per second,
# the database's wait events during the posts, the delay from a "Done" on one server to the record on
# another, and each server's start-up time and memory.
#
#   deploy/scale-out.sh [--processes N] [--delay-ms MS] [--serve] [BIN_DIR]
#
#   --processes N   server processes (default 4); the workers are shared out between them, one at least
#   --delay-ms MS   the layout past one machine: each server in a network namespace of its own, PostgreSQL
#                   in another, nginx and the clients in a third, on two VDE switches (Debian's vde2) joined
#                   by a wirefilter that delays each packet MS ms each way, so only the servers' traffic to
#                   the database is delayed. Needs root. Addresses from 198.18.0.0/24 (the range set aside
#                   for benchmarks), inside those namespaces only.
#   --serve         no load run: everything stays up, and the script says where, until Ctrl-C
#   BIN_DIR         the built orchard-score-server and score-seed (default build/release/bin)
#
# PostgreSQL is a throwaway cluster (scripts/with-test-services.sh) with fsync on, so every "Done" is
# durable; the board is seeded with score-seed first. Builds nothing. Settings as bench/score-server/run.sh:
# ORCHARD_BENCH_PLAYERS (1000000), ORCHARD_BENCH_SECONDS per run (5), ORCHARD_BENCH_WORKERS for the servers
# together and for nginx (4), ORCHARD_BENCH_WRK_THREADS (4). Everything lives in temporary folders and
# namespaces that are removed at the end.
set -euo pipefail

self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
repo=$(cd "$(dirname "$self")/.." && pwd)
here=$repo/bench/score-server
arguments=("$@")
processes=4 delay_ms="" serve=0 bin_arg=""
while (($#)); do
  case $1 in
    --processes) processes=${2:-}; shift; (($#)) && shift ;;
    --delay-ms) delay_ms=${2:-}; shift; (($#)) && shift ;;
    --serve) serve=1; shift ;;
    -*) echo "scale-out.sh: unknown option $1" >&2; exit 2 ;;
    *) bin_arg=$1; shift ;;
  esac
done
[[ $processes =~ ^[1-9][0-9]?$ ]] || { echo "scale-out.sh: --processes takes a whole number from 1 to 99" >&2; exit 2; }
[[ -z $delay_ms || $delay_ms =~ ^[0-9]+$ ]] || { echo "scale-out.sh: --delay-ms takes whole milliseconds" >&2; exit 2; }
bin=$(cd "${bin_arg:-$repo/build/release/bin}" && pwd)
source "$here/bench-lib.sh"
bench_settings
require_programs orchard-score-server score-seed
require_tools nginx wrk curl python3 psql
[[ -z $delay_ms ]] || require_tools vde_switch vde_plug2tap wirefilter ip

network=198.18.0
db_host=$network.1 front_host=$network.2
server_address() { echo "$network.$((10 + $1))"; }  # server 1, 2, ...

# The namespaces and switches of --delay-ms, made before PostgreSQL starts (it listens in one of them).
build_network() {
  net=$(mktemp -d /tmp/orchard-net.XXXXXX)
  ns=orchard-$$
  namespaces=()
  trap remove_network EXIT
  # The switches and plugs run in the foreground, their console a pipe that never ends (each stops at the
  # end of its standard input).
  mkfifo "$net/console"
  exec {console}<>"$net/console"
  for switch in front db; do
    vde_switch -s "$net/$switch.switch" <&"$console" >>"$net/vde.log" 2>&1 &
  done
  wait_path "$net/front.switch/ctl" && wait_path "$net/db.switch/ctl"
  wirefilter -v "$net/front.switch:$net/db.switch" -d "$delay_ms" <&"$console" >>"$net/vde.log" 2>&1 &
  plug "$ns-db" db "$db_host"
  plug "$ns-front" front "$front_host"
  for i in $(seq 1 "$processes"); do plug "$ns-s$i" front "$(server_address "$i")"; done
}

plug() {  # NAMESPACE SWITCH ADDRESS: a namespace whose tap0 is on the switch
  ip netns add "$1"
  namespaces+=("$1")
  ip netns exec "$1" vde_plug2tap -s "$net/$2.switch" tap0 <&"$console" >>"$net/vde.log" 2>&1 &
  for _ in $(seq 1 100); do ip -n "$1" link show tap0 >/dev/null 2>&1 && break; sleep 0.1; done
  ip -n "$1" link set lo up
  ip -n "$1" addr add "$3/24" dev tap0
  ip -n "$1" link set tap0 up
}

wait_path() {  # PATH: until it exists, for at most ten seconds
  for _ in $(seq 1 100); do [[ -e $1 ]] && return 0; sleep 0.1; done
  echo "scale-out.sh: $1 did not appear: $(cat "$net/vde.log")" >&2
  return 1
}

remove_network() {
  for pid in $(jobs -p); do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  for name in "${namespaces[@]}"; do ip netns delete "$name" 2>/dev/null || true; done
  rm -rf "$net"
}

# Outside the cluster: make it (in the database's namespace with --delay-ms) and run this script in it.
if [[ -z ${ORCHARD_TEST_PG_URL:-} ]]; then
  if [[ -z $delay_ms ]]; then
    exec env ORCHARD_TEST_PG_FSYNC=on "$repo/scripts/with-test-services.sh" "$self" "${arguments[@]}"
  fi
  [[ $(id -u) -eq 0 ]] || { echo "scale-out.sh: --delay-ms makes network namespaces: run it as root" >&2; exit 2; }
  build_network
  ip netns exec "$ns-db" env ORCHARD_TEST_PG_FSYNC=on ORCHARD_TEST_PG_LISTEN="127.0.0.1,$db_host" \
    ORCHARD_TEST_PG_TRUST="$network.0/24" ORCHARD_SCALE_OUT_NAMESPACES="$ns" \
    "$repo/scripts/with-test-services.sh" "$self" "${arguments[@]}"
  exit $?
fi

unset ORCHARD_BENCH_PORTS  # wrk goes to nginx alone
bench_workspace

ns=${ORCHARD_SCALE_OUT_NAMESPACES:-}
database_url=$ORCHARD_TEST_PG_URL
proxy_host=127.0.0.1  # where the servers see nginx's connections come from
if [[ -n $ns ]]; then
  client=(ip netns exec "$ns-front")
  database_url=${ORCHARD_TEST_PG_URL/@127.0.0.1:/@$db_host:}
  proxy_host=$front_host
fi

seed postgresql --database "$ORCHARD_TEST_PG_URL" --data-dir "$work/seed"
echo "the database on disk: $(psql "$ORCHARD_TEST_PG_URL" -Atc "SELECT pg_database_size(current_database()) / 1048576") MiB" \
  "(score_records $(psql "$ORCHARD_TEST_PG_URL" -Atc "SELECT pg_total_relation_size('score_records') / 1048576") MiB)" \
  >>"$results"
server_workers=$((workers / processes > 0 ? workers / processes : 1))
servers=() pids=()
for i in $(seq 1 "$processes"); do
  if [[ -n $ns ]]; then
    server_prefix=(ip netns exec "$ns-s$i")
    server_host=$(server_address "$i")
  fi
  started=$(date +%s%N)
  start_server "$i" --database "$database_url" --data-dir "$work/server-$i" --trusted-proxy "$proxy_host"
  servers+=("${server_url#http://}")
  pids+=("$server_pid")
  echo "server $i of $processes answered after $((($(date +%s%N) - started) / 1000000)) ms" >>"$results"
done

# The example's site on plain HTTP, its upstream the servers. The checks after the edits stop the run
# when the example has changed shape under them.
front_port=$(free_port)
printf '    server %s;\n' "${servers[@]}" >"$work/upstream.txt"
nginx_config "$work/nginx"
mkdir -p "$work/nginx/proxy-root" "$work/nginx/web"
: >"$work/nginx/proxy-root/empty"
sed -e '/^ *server 127\.0\.0\.1:8642;$/d' -e "/^upstream orchard_score {$/r $work/upstream.txt" \
  -e "s|^\( *\)listen 443 ssl http2;$|\1listen 127.0.0.1:$front_port;|" -e '/listen \[::\]:443/d' -e '/^ *ssl_/d' \
  -e "s|/var/lib/orchard-score-proxy|$work/nginx/proxy-root|" -e "s|/srv/orchard-rush/web|$work/nginx/web|" \
  "$repo/deploy/nginx-orchard-score.conf" >"$work/nginx/site.conf"
if grep -q ssl "$work/nginx/site.conf" || ! grep -q "listen 127.0.0.1:$front_port;" "$work/nginx/site.conf" ||
  [[ $(grep -c '^    server .*:[0-9]*;$' "$work/nginx/site.conf") -ne $processes ]]; then
  echo "scale-out.sh: deploy/nginx-orchard-score.conf no longer has the shape this script edits" >&2
  exit 1
fi
chmod -R a+rX "$work/nginx"
start_nginx "$work/nginx"
front=http://127.0.0.1:$front_port
wait_for "$front/healthz"

where="nginx at $front in front of ${servers[*]}"
[[ -z $ns ]] || where="$where (network namespace $ns-front: ip netns exec $ns-front curl ...)"
if ((serve)); then
  echo "scale-out.sh: $where, over $database_url; Ctrl-C stops them" >&2
  wait "$nginx_pid"
  exit 0
fi

label="${processes}x${server_workers} behind nginx"
run_wrk "$label GetScore.php" get_score.lua "$front/"
run_wrk "$label GetMyScore.php" get_my_score.lua "$front/" "$players"
start_wait_sampler "$ORCHARD_TEST_PG_URL"
start_flush_count
run_wrk "$label PostScore.php" post_score.lua "$front/" "$players"
print_flush_count "$seconds" "$label PostScore.php"
print_wait_events
if ((processes > 1)); then
  "${client[@]}" python3 "$here/follower_delay.py" 300 "${servers[@]}" | tee -a "$results"
fi
database_address=${database_url#*@}
"${server_prefix[@]}" python3 "$here/round_trip.py" 200 "${database_address%%/*}" | sed 's/^/a server to PostgreSQL: /' |
  tee -a "$results"
for i in "${!pids[@]}"; do
  echo "server $((i + 1)) resident memory: $(($(awk '/^VmRSS/ {print $2}' "/proc/${pids[$i]}/status") / 1024)) MiB" >>"$results"
done
for i in "${!pids[@]}"; do
  server_pid=${pids[$i]}
  stop_server "$((i + 1))"
done
echo
echo "score server scale-out: $players players over PostgreSQL (fsync on), $processes processes of" \
  "$server_workers workers behind nginx ($workers workers), $connections connections, ${seconds} s a run," \
  "$wrk_threads wrk threads, $(nproc) cores${delay_ms:+, $delay_ms ms each way between the servers and the database}"
cat "$results"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
