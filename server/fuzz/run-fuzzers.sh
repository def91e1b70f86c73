#!/usr/bin/env bash
# Builds the score server's fuzz targets with clang and runs each for a while, one after another; prints
# the coverage each reached and the inputs that failed. Run by hand, not by the test command:
#
#   server/fuzz/run-fuzzers.sh [SECONDS_EACH]      default 60
#
# The seeds in server/fuzz/corpus/<target>/ are copied to build/fuzz/corpus/<target>/, which grows run by
# run; failing inputs land in build/fuzz/artifacts/<target>/. Needs clang and libclang-rt-14-dev.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "run-fuzzers.sh: \"$seconds\" is not a positive whole number" >&2; exit 2; }
build=$repo/build/fuzz
targets=(form multipart jpeg http_request)

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DORCHARD_SANITIZE=ON \
    -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j 6 --target "${targets[@]/#/orchard_fuzz_}" >/dev/null

summary=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -n "$here/corpus/$target/"* "$corpus/"
  log=$build/fuzz-$target.log
  echo "== $target: $seconds s" >&2
  status=0
  "$build/bin/orchard_fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' || true)
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  found=$(find "$artifacts" -type f | wc -l)
  summary+=("$(printf '%-13s %s, %s runs, exit %s, %s failing inputs in %s' "$target" "${coverage:-no coverage line}" \
    "${runs:-?}" "$status" "$found" "$artifacts")")
done
printf '%s\n' "${summary[@]}"
