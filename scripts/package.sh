#!/usr/bin/env bash
# Builds the Debian package out/orvanta-console_<version>_<arch>.deb with CPack.
# Install it with: apt install ./out/orvanta-console_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
command -v dpkg-shlibdeps >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dpkg-dev file >/dev/null
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DORVANTA_BUILD_BENCH=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)" --target orvanta-console orvanta-bridge-sim
mkdir -p out
(cd build-package && cpack -G DEB -B "$PWD/../out" >/dev/null)
rm -rf out/_CPack_Packages
ls out/orvanta-console_*.deb
