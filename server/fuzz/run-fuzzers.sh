#!/usr/bin/env bash
# Builds the score server's fuzz targets with clang (a build folder of their own: the main build may use
# GCC) and runs each, one after another.
#
#   server/fuzz/run-fuzzers.sh [SECONDS_EACH]   explore for a while (default 60); prints the coverage each
#                                               reached and the inputs that failed
#   server/fuzz/run-fuzzers.sh --smoke [RUNS]   the test command's check: RUNS inputs each (default 2000)
#                                               from the seeds alone with a fixed random seed, so a run is
#                                               repeatable; fails on the first input that fails
#
# Exploring, the seeds in server/fuzz/corpus/<target>/ are copied to build/fuzz/corpus/<target>/, which
# grows run by run; failing inputs land in build/fuzz/artifacts/<target>/. Needs clang and
# libclang-rt-14-dev. ORCHARD_FUZZ_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
mode=explore
if [[ ${1:-} == --smoke ]]; then
  mode=smoke
  shift
fi
amount=${1:-$([[ $mode == smoke ]] && echo 2000 || echo 60)}
[[ $amount =~ ^[1-9][0-9]*$ ]] || { echo "run-fuzzers.sh: \"$amount\" is not a positive whole number" >&2; exit 2; }
build=$repo/build/fuzz
targets=(form multipart jpeg http_request)

# The longest input each target is given: a photo past the scan cap takes more than libFuzzer's default of
# 4 096 bytes (or the longest seed); an upload may be 600 KiB, but mutating large inputs is slow.
max_len() {
  case $1 in
    jpeg | multipart) echo 131072 ;;
    *) echo 16384 ;;
  esac
}

if [[ ! -f $build/CMakeCache.txt ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DORCHARD_SANITIZE=ON -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "${ORCHARD_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/orchard_fuzz_}" >/dev/null

if [[ $mode == smoke ]]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for target in "${targets[@]}"; do
    corpus=$scratch/$target
    mkdir "$corpus"
    cp "$here/corpus/$target/"* "$corpus/"
    log=$build/smoke-$target.log
    if ! "$build/bin/orchard_fuzz_$target" "$corpus" -runs="$amount" -seed=1 -max_len="$(max_len "$target")" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/smoke-$target-" >"$log" 2>&1; then
      tail -40 "$log" >&2
      echo "run-fuzzers.sh: $target failed an input; see $log" >&2
      exit 1
    fi
    echo "fuzz smoke: $target, $amount runs: $(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)"
  done
  exit 0
fi

summary=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -n "$here/corpus/$target/"* "$corpus/"
  log=$build/fuzz-$target.log
  echo "== $target: $amount s" >&2
  status=0
  "$build/bin/orchard_fuzz_$target" "$corpus" -max_total_time="$amount" -max_len="$(max_len "$target")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' || true)
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  found=$(find "$artifacts" -type f | wc -l)
  summary+=("$(printf '%-13s %s, %s runs, exit %s, %s failing inputs in %s' "$target" "${coverage:-no coverage line}" \
    "${runs:-?}" "$status" "$found" "$artifacts")")
done
printf '%s\n' "${summary[@]}"
