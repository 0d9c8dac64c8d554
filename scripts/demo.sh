#!/usr/bin/env bash
# The demo: the console in the host view on the simulator's demo conference.
# Without a display it runs under Xvfb, saves out/demo.png once the conference is
# fully running, and ends. Options: ROLE=P for the participant view; SCENE=review
# ticks two rows, asks for talker updates and opens the popup menu for the picture;
# SCENE=hangup the question Delete asks; SCENE=questions a question period with its
# queue; SCENE=vote a running vote with its chart; SCENE=directory the directory import;
# SCENE=find the find bar; SCENE=reconnect the header counting down to a reconnection;
# SCENE=faults 2,000 participants after 20 s of a bridge going wrong 3 times a second;
# SCENE=report a question period and a vote, then the meeting report's first page
# rendered to out/report-page1.png (pdftoppm).
# Each run also saves the attendance CSV to out/attendance.csv and the meeting report
# to out/report.pdf (with out/report.json). It builds only the console, the simulator
# and the demo program into build/; BUILD_DIR=<folder> runs an existing build there
# instead of setting up and building.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${BUILD_DIR:-}" ]; then
  bash scripts/setup.sh
  # Only what the demo runs: the test suite, benchmarks and fuzz targets are scripts/test.sh's.
  echo "building the console, the simulator and the demo program (first run: several minutes)…"
  bash scripts/build.sh --target orvanta-console --target orvanta-bridge-sim --target orvanta-console-demo
  echo "built: starting the simulator and the console"
fi
BUILD_DIR="${BUILD_DIR:-build}"

ROLE="${ROLE:-A}"
KEY="${DEMO_KEY:-DEMO2026}"
PASSCODE="${DEMO_PASSCODE:-4821}"
DIRNO="${DEMO_DIRNO:-1001}"
SHOT="${SHOT:-out/demo.png}"
mkdir -p out "$(dirname "$SHOT")"

# The vote scene needs a vote in progress: the simulator runs one in a larger room.
if [ "${SCENE:-}" = "vote" ] && [ -z "${SIM_ARGS:-}" ]; then SIM_ARGS="--vote-load 300 --vote-seconds 12"; fi
if [ "${SCENE:-}" = "questions" ] && [ -z "${DELAY_MS:-}" ]; then DELAY_MS=6000; fi
if [ "${SCENE:-}" = "report" ]; then
  [ -z "${SIM_ARGS:-}" ] && SIM_ARGS="--vote-load 300 --vote-seconds 5"
  [ -z "${DELAY_MS:-}" ] && DELAY_MS=9000
fi
if [ "${SCENE:-}" = "reconnect" ] && [ -z "${DELAY_MS:-}" ]; then DELAY_MS=6000; fi
if [ "${SCENE:-}" = "faults" ]; then
  [ -z "${SIM_ARGS:-}" ] && SIM_ARGS="--faults 3 --load 2000 --rate 200"
  [ -z "${DELAY_MS:-}" ] && DELAY_MS=20000
fi

SIM=$BUILD_DIR/sim/orvanta-bridge-sim
CONSOLE=$BUILD_DIR/src/orvanta-console
# The same console with the screenshot scenes attached; never installed.
DEMO_CONSOLE=$BUILD_DIR/demo/orvanta-console-demo

"$SIM" --host 127.0.0.1 --port 0 --http-port 0 --key "$KEY" --passcode "$PASSCODE" ${SIM_ARGS:-} >out/sim.log 2>&1 &
SIM_PID=$!
trap 'kill $SIM_PID 2>/dev/null || true' EXIT
PORT=""
HTTP=""
for _ in $(seq 1 100); do
  PORT=$(sed -n 's/^PORT \([0-9]*\)$/\1/p' out/sim.log | head -1)
  HTTP=$(sed -n 's/^HTTP \([0-9]*\)$/\1/p' out/sim.log | head -1)
  [ -n "$PORT" ] && [ -n "$HTTP" ] && break
  sleep 0.1
done
[ -n "$PORT" ] && [ -n "$HTTP" ] || { echo "the simulator did not start:"; cat out/sim.log; exit 1; }

for dir in "$(dirname "$CONSOLE")" "$(dirname "$DEMO_CONSOLE")"; do cat >"$dir/orvanta-console.ini" <<INI
[WebConf]
opPhone=010-5555-0100

[Bridge]
Host=127.0.0.1
Port=$PORT

[Directory]
Url=http://127.0.0.1:$HTTP/
INI
done

# The reconnect scene takes the bridge down for 3 s shortly before the picture.
if [ "${SCENE:-}" = "reconnect" ]; then (sleep "$(( ${DELAY_MS:-6000} / 1000 - 2 ))"; kill -USR2 $SIM_PID) & fi

mapfile -t SCRAMBLED < <("$SIM" --encode "$KEY" "$PASSCODE" "$DIRNO")

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  echo "launch: $CONSOLE ${SCRAMBLED[*]} $ROLE"
  "$CONSOLE" "${SCRAMBLED[@]}" "$ROLE"
else
  echo "launch: $DEMO_CONSOLE ${SCRAMBLED[*]} $ROLE"
  ORVANTA_ATTENDANCE_CSV="${ATTENDANCE_CSV:-out/attendance.csv}" ORVANTA_REPORT_PDF="${REPORT_PDF:-out/report.pdf}" \
  ORVANTA_SCREENSHOT="$SHOT" ORVANTA_SCREENSHOT_DELAY_MS="${DELAY_MS:-2500}" ORVANTA_SCREENSHOT_SCENE="${SCENE:-}" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$DEMO_CONSOLE" "${SCRAMBLED[@]}" "$ROLE"
  echo "screenshot: $SHOT"
  if [ "${SCENE:-}" = "report" ]; then
    pdftoppm -png -r 110 -f 1 -l 1 -singlefile "${REPORT_PDF:-out/report.pdf}" out/report-page1
    echo "report, first page: out/report-page1.png"
  fi
fi
