#!/usr/bin/env bash
# Installs the build in $1 (both packages' files; $2 is the cmake to install with) into a throwaway root,
# plays the installed game headless by itself, starts the installed server from its unit file's command
# line and asks /healthz, posts a player's record to it, then removes every installed file and checks
# that the players' data stays. The root is a folder, not a system: the server runs as this user, on a
# free port, its data directory below the root; everything else is as the unit says.
set -euo pipefail
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
root=$(mktemp -d "${TMPDIR:-/tmp}/orchard-installed.XXXXXX")
server_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "installed_test: $*" >&2; exit 1; }

DESTDIR=$root "$cmake" --install "$build" >"$root/install.log"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
game=$root$prefix/games/orchard-rush
[[ -L $game ]] || fail "no link $game"

# The game, from a folder with no assets, so it can only use the installed ones.
mkdir -p "$root/cwd"
cd "$root/cwd"
"$game" --headless --autoplay --seconds 5 --score-server embedded --data-dir "$root/player" \
  --trace "$root/trace.jsonl" >"$root/game.log" 2>&1 || { cat "$root/game.log" >&2; fail "the installed game failed"; }
grep -q '"clip":"sounds/fruit_cut.wav"' "$root/trace.jsonl" || fail "the installed game cut no fruit: $(cat "$root/game.log")"
grep -q "score server: started $root$prefix/lib/orchard-rush/orchard-score-server" "$root/trace.jsonl" \
  || fail "the installed game did not start the score server beside it: $(cat "$root/game.log")"
# Without its installed scene it fails, rather than finding one in the source or build tree.
scene=$(find "$root$prefix" -path '*/assets/scenes/level.json')
mv "$scene" "$scene.away"
if "$game" --headless --frames 1 --data-dir "$root/player-2" >"$root/game-2.log" 2>&1; then
  fail "the installed game ran without its installed scene: it reads another asset folder"
fi
mv "$scene.away" "$scene"

# The server: the unit's environment, then its settings file (which wins, as with systemd), then its
# command line.
unit=$(find "$root" -name orchard-score-server.service -print -quit)
[[ -n $unit ]] || fail "no systemd unit installed"
environment=()
while IFS= read -r line; do environment+=("$line"); done < <(sed -n 's/^Environment=//p' "$unit")
settings=$(sed -n 's/^EnvironmentFile=-\{0,1\}//p' "$unit")
[[ -f $root$settings ]] || fail "the unit's settings file $settings is not installed"
while IFS= read -r line; do environment+=("$line"); done < <(grep -E '^[A-Z_]+=' "$root$settings")
data=""
for entry in "${environment[@]}"; do [[ $entry == ORCHARD_SCORE_DATA_DIR=* ]] && data=$root${entry#*=}; done
[[ -n $data ]] || fail "the unit names no data directory"
read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$unit")"
command[0]=$root${command[0]}
env "${environment[@]}" ORCHARD_SCORE_DATA_DIR="$data" ORCHARD_SCORE_PORT=0 "${command[@]}" \
  >"$root/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 300); do
  port=$(sed -n 's/^orchard-score-server: serving on [^ ]*:\([0-9]*\) .*/\1/p' "$root/server.log")
  [[ -n $port ]] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the server ended: $(cat "$root/server.log")"
  sleep 0.1
done
[[ -n $port ]] || fail "the server did not start within 30 s: $(cat "$root/server.log")"

# request METHOD PATH [FORM]: the reply's body, over plain HTTP/1.1 on loopback.
request() {
  local form=${3:-}
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s /%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
    "$1" "$2" "${#form}" "$form" >&3
  sed '1,/^\r$/d' <&3
  exec 3<&-
}
[[ $(request GET healthz) == ok ]] || fail "/healthz did not answer ok"
# A first post within what the rise limit takes at once (the unit runs the server with it on).
[[ $(request POST Brackenfold/Pulpwing/PostScore.php \
      'idDevice=installed-test&name=Tester&score=5&weapon=0&indexAvatar=1') == Done ]] || fail "the post was not stored"
kill "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly: $(cat "$root/server.log")"
server_pid=""

# Removal: every installed file goes; what the programs wrote stays, unchanged.
before=$(cd "$root" && find player "${data#$root/}" -type f -exec sha256sum {} + | sort)
# The manifest names the files without the staging root.
while IFS= read -r file || [[ -n $file ]]; do rm -f "$root$file"; done <"$build/install_manifest.txt"
left=$(cd "$root" && find ".$prefix" "./${settings#/}" -type f -print 2>/dev/null | grep -v "^./${data#$root/}/" || true)
[[ -z $left ]] || fail "files the install left behind: $(head -n 5 <<<"$left")"
after=$(cd "$root" && find player "${data#$root/}" -type f -exec sha256sum {} + | sort)
[[ $before == "$after" ]] || fail "the removal changed the players' data"
"$build/bin/orchard-score-server" export-csv --data-dir "$data" | grep -q '"Tester","5"' \
  || fail "the player's record is not in the data left behind"
echo "installed_test: the installed game played, the server answered from its unit, the data stayed"
