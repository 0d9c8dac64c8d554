#!/usr/bin/env bash
# Every test: set-up, build, then the whole suite (core, widgets offscreen, end-to-end over loopback).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600
