#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each in turn for SECONDS (default
# 60) over its committed corpus folder, with its dictionary when fuzz/ has one. New
# inputs are minimised with -merge=1 into a fresh folder that then replaces the
# folder's generated files; named files (seed-*, crash-* reproducers) always stay.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (SECONDS 0: only minimise the corpora)
# The merge counts covered edges, not how often each is hit, so that a committed
# folder stays at a few hundred files.
# Findings (crash-*, timeout-*, leak-* ...) land in build-fuzz/findings/; the script
# goes on with the next target and exits non-zero when any target found something.
# FUZZ_FLAGS adds libFuzzer flags to every run, e.g. FUZZ_FLAGS="-fork=1
# -ignore_crashes=1" to go on past a finding and collect the others, or
# FUZZ_FLAGS=-runs=10000000 to stop each target after that many executions.
# fuzz/<name>.options holds flags one target always needs (one line, with # comments).
set -uo pipefail

cd "$(dirname "$0")/.."
root="$(pwd)" # the project root, wherever the checkout is
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
build=build-fuzz
jobs=${FUZZ_BUILD_JOBS:-1}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  # The one list of targets, shared with the build and the corpus replay.
  read -r -a targets <<<"$(sed -n '/^set(ORVANTA_FUZZ_TARGETS/,/)/p' fuzz/FuzzSupport.cmake |
    tr -d '()\n' | sed 's/set *ORVANTA_FUZZ_TARGETS//')"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DORVANTA_BUILD_FUZZ=ON \
  -DORVANTA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target "${targets[@]}" || exit 1

mkdir -p "$build/findings" "$build/logs" "$build/scratch"
# No allocation stacks: recording them took a sixth of each run, and their store only
# grows, so a long run slowed to half its pace. A finding is replayed under the
# sanitizer build of the tests, which prints them in full.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
status=0
summary=()
for target in "${targets[@]}"; do
  bin="$root/$build/fuzz/$target"
  corpus="$root/fuzz/corpus/$target"
  dict="$root/fuzz/${target#fuzz_}.dict"
  log="$root/$build/logs/$target.log"
  fresh="$root/$build/scratch/$target-new"
  merged="$root/$build/scratch/$target-merged"
  rm -rf "$fresh" "$merged"
  mkdir -p "$corpus" "$fresh" "$merged"
  args=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1
        -artifact_prefix="$root/$build/findings/$target-")
  [ -f "$dict" ] && args+=(-dict="$dict")
  options="$root/fuzz/${target#fuzz_}.options"
  [ -f "$options" ] && read -r -a own <<<"$(grep -v '^#' "$options" | tr '\n' ' ')" && args+=("${own[@]}")
  read -r -a extra <<<"${FUZZ_FLAGS:-}"
  args+=("${extra[@]}")

  echo "== $target: ${seconds}s"
  rc=0
  : >"$log"
  if [ "$seconds" -gt 0 ]; then
    # The working folder takes the files a target leaves behind (fuzz_router's history).
    (cd "$build/scratch" && "$bin" "${args[@]}" "$fresh" "$corpus") >"$log" 2>&1
    rc=$?
  fi
  [ $rc -ne 0 ] && status=1
  # The final stats line; in fork mode the last progress line counts the runs.
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n1)

  # Minimise the old corpus and the new inputs together into an empty folder.
  # Each file from a fresh start: fuzz_router otherwise carries its console across inputs.
  (cd "$build/scratch" && ORVANTA_FUZZ_FRESH=1 "$bin" -merge=1 -use_counters=0 -timeout=25 "$merged" "$corpus" "$fresh") \
    >>"$log" 2>&1
  if [ $? -eq 0 ] && [ -n "$(ls -A "$merged")" ]; then
    find "$corpus" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    # A named file already holds what its generated copy would.
    named=$(find "$corpus" -maxdepth 1 -type f -exec sha1sum {} + | cut -c1-40)
    for f in "$merged"/*; do
      grep -qx "$(basename "$f")" <<<"$named" || cp -n "$f" "$corpus"/
    done
  else
    echo "$target: merge failed, corpus left as it was (see $log)"
    status=1
  fi
  summary+=("$target: rc=$rc execs=${execs:-?} corpus=$(ls "$corpus" | wc -l)")
done

printf '%s\n' "${summary[@]}"
ls "$build/findings" 2>/dev/null | sed 's/^/finding: /'
exit $status
