#!/usr/bin/env bash
# Every test: set-up, build, then the whole suite (core, widgets offscreen, end-to-end
# over loopback, corpus replays, quick benchmarks); then the same tests built with the
# address and undefined-behaviour sanitizers, where any report fails the run.
# SANITIZE=0 skips the second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600

if [ "${SANITIZE:-1}" != "0" ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON \
    -DORVANTA_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize --parallel "$(nproc)"
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest --test-dir build-sanitize --output-on-failure --timeout 900
fi
