#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Kestrova.
# Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target kestrova kestrova-tool -j"$(nproc)"
exec build/release/src/app/kestrova "$@"
