#!/usr/bin/env bash
# Installs what building, running and testing the console needs on Debian 12 (as root).
set -euo pipefail
# fonts-noto-core and fonts-hanazono: the report's fallback fonts for names the Korean
# fonts cannot draw (Thai, Devanagari and other scripts; Chinese characters up to CJK
# extension B). libqt6sql6-sqlite: the driver the meeting record is written with.
PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev xvfb xauth fonts-nanum
  fonts-noto-core fonts-hanazono
  qt6-charts-dev qt6-httpserver-dev qt6-websockets-dev qt6-translations-l10n libclang-rt-14-dev libqt6opengl6-dev poppler-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
