#!/usr/bin/env bash
# install.sh PREFIX: builds Kestrova for release and installs it into PREFIX
# (for instance ~/.local or /usr/local). Installs the build's packages first.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "Usage: scripts/install.sh PREFIX" >&2
  exit 2
fi
prefix=$1
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/install -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build/install -j"$(nproc)"
cmake --install build/install
# Menus and icon lookups read caches that a new file does not update by
# itself; where the tools are there, refresh them (failures are harmless).
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
fi
if command -v gtk-update-icon-cache >/dev/null && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" 2>/dev/null || true
fi
echo "Installed into $prefix: start it with $prefix/bin/kestrova"
