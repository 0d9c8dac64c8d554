#!/usr/bin/env bash
# Configures and builds into build/: everything, or only the targets named with
# --target NAME (repeatable). Every other argument goes to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
cmake_args=()
while (($#)); do
  if [ "$1" = "--target" ] && (($# >= 2)); then
    targets+=("$2")
    shift 2
  else
    cmake_args+=("$1")
    shift
  fi
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null
if ((${#targets[@]})); then
  cmake --build build --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build build --parallel "$(nproc)"
fi
