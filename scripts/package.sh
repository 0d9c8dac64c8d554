#!/usr/bin/env bash
# Builds the Debian package out/orvanta-console_<version>_<arch>.deb with CPack, with the
# distribution's hardening flags (PIE, stack protector, _FORTIFY_SOURCE, full RELRO and
# immediate binding), and checks it with lintian (no error, no warning).
# Install it with: apt install ./out/orvanta-console_*.deb
#
# --check then also installs the package into a clean Debian 12 root made with mmdebstrap
# and tries it there: --version, the desktop's handler for orvanta-console:// links, and
# the installed console started through the installed simulator's page link under Xvfb,
# with a screenshot of the screen (out/package-check/console.png) once it runs on the
# demo conference.
# Too slow for CI (it downloads a small Debian system); run it by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
CHECK=0
for arg in "$@"; do
  case "$arg" in
    --check) CHECK=1 ;;
    *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
need=()
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev file)
command -v lintian >/dev/null || need+=(lintian)
if [ "$CHECK" = 1 ]; then command -v mmdebstrap >/dev/null || need+=(mmdebstrap); fi
if [ ${#need[@]} -gt 0 ]; then DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null; fi

# Every hardening feature Debian offers, bindnow included; CMake reads no CPPFLAGS, so
# _FORTIFY_SOURCE goes in with the compiler flags.
CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
CPPFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DORVANTA_BUILD_BENCH=OFF \
  "${launcher[@]}" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
cmake --build build-package --parallel "$(nproc)" --target orvanta-console orvanta-bridge-sim
mkdir -p out
rm -f out/orvanta-console_*.deb
(cd build-package && cpack -G DEB -B "$PWD/../out" >/dev/null)
rm -rf out/_CPack_Packages
DEB=$(ls out/orvanta-console_*.deb)
echo "$DEB"

echo "lintian:"
lintian --fail-on error,warning "$DEB"
echo "lintian: no error, no warning"

# The package on a clean Debian 12: built by mmdebstrap from Debian's mirror with only
# what a desktop brings for the check (an X server, xdg-utils, the desktop database);
# the package's own dependencies come in with it. Everything runs inside the root;
# its findings land in out/package-check/.
check_on_fresh_system() {
  local deb="$1" work result
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  cp "$deb" "$work/orvanta-console.deb"
  cat >"$work/fresh-check.sh" <<'INNER'
#!/bin/bash
# Runs inside the clean root; always leaves its findings in /tmp/package-check.
set -u
OUT=/tmp/package-check
mkdir -p "$OUT"
fail() { echo "FAIL: $*"; echo fail >"$OUT/result"; exit 0; }
export HOME=/root DEBIAN_FRONTEND=noninteractive
cd /tmp
check() {

apt-get install -y -qq ./orvanta-console.deb >"$OUT/apt.log" 2>&1 || { cat "$OUT/apt.log"; fail "apt could not install the package"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' orvanta-console)"
ls /usr/share/doc/orvanta-console/
version=$(orvanta-console --version) || fail "orvanta-console --version"
echo "--version: $version"
handler=$(xdg-mime query default x-scheme-handler/orvanta-console)
echo "x-scheme-handler/orvanta-console: $handler"
[ "$handler" = orvanta-console.desktop ] || fail "the desktop does not hand orvanta-console:// links to the console"

# The installed simulator on the console's default bridge port, its page on 8080.
orvanta-bridge-sim --port 7100 --http-port 8080 >"$OUT/sim.out" 2>"$OUT/sim.log" &
sim=$!
trap 'kill $sim 2>/dev/null' EXIT
for _ in $(seq 1 100); do grep -q '^HTTP 8080$' "$OUT/sim.out" && break; sleep 0.1; done
grep -q '^HTTP 8080$' "$OUT/sim.out" || fail "the simulator did not start: $(cat "$OUT/sim.log")"
mkdir -p /root/.config/Orvanta
printf '[Directory]\nUrl=http://127.0.0.1:8080/\n' >/root/.config/Orvanta/orvanta-console.ini

# The page as a browser gets it (read up to its end: the server keeps the connection
# open); its first link is the demo conference's.
exec 3<>/dev/tcp/127.0.0.1/8080
printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3
while IFS= read -r -t 10 line <&3; do
  printf '%s\n' "$line"
  [[ "$line" == "</html>"* ]] && break
done >"$OUT/page.html"
exec 3>&-
link=$(grep -o 'href="orvanta-console://[^"]*">콘솔 열기' "$OUT/page.html" | head -1 | sed -e 's/^href="//' -e 's/">.*//' -e 's/&amp;/\&/g')
[ -n "$link" ] || fail "the page has no console link"
echo "link: $link"

# Opened the way a browser hands a link to the desktop: xdg-open runs the desktop
# entry's command with the link. The shipped console has no screenshot of its own (that
# is the demo's program), so the screen is taken from the X server once the simulator
# reports the console watching the demo conference.
Xvfb :77 -screen 0 1024x768x24 >"$OUT/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $sim $xvfb 2>/dev/null; pkill -f /usr/bin/orvanta-console 2>/dev/null' EXIT
DISPLAY=:77 xdg-open "$link" >"$OUT/console.log" 2>&1 &
watching=0
for _ in $(seq 1 600); do
  grep -q 'watches conference 1001' "$OUT/sim.log" && { watching=1; break; }
  sleep 0.1
done
grep -E 'logged in|watches conference' "$OUT/sim.log" || true
[ "$watching" = 1 ] || fail "the simulator saw no console watch the demo conference: $(cat "$OUT/console.log")"
sleep 3 # the participants' first states fill the grid
DISPLAY=:77 xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$OUT/console.png" 2>/dev/null
pgrep -f /usr/bin/orvanta-console >/dev/null || fail "the console did not keep running"
echo "console through the link: running on the demo conference"
[ -s "$OUT/console.png" ] || fail "no screenshot"
echo ok >"$OUT/result"
}
(check) 2>&1 | tee "$OUT/check.log"
INNER
  rm -rf out/package-check
  mmdebstrap --variant=apt --include=xvfb,xauth,xdg-utils,desktop-file-utils,x11-apps,netpbm,procps \
    --customize-hook="copy-in $work/orvanta-console.deb $work/fresh-check.sh /tmp" \
    --customize-hook='chroot "$1" bash /tmp/fresh-check.sh' \
    --customize-hook="copy-out /tmp/package-check $PWD/out" \
    bookworm /dev/null http://deb.debian.org/debian
  result=$(cat out/package-check/result 2>/dev/null || echo missing)
  echo "check on a clean Debian 12: $result (log, page and screenshot in out/package-check/)"
  [ "$result" = ok ]
}

[ "$CHECK" = 1 ] || exit 0
check_on_fresh_system "$DEB"
