#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer
# and UndefinedBehaviorSanitizer, warnings as errors) and runs every test.
# The exit status is the tests' verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# ccache keeps compiled files between runs, also across clones.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/test -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON -DKESTROVA_SANITIZE=ON \
  -DKESTROVA_BUILD_TESTS=ON -DKESTROVA_BUILD_BENCH=OFF >/dev/null
cmake --build build/test -j"$(nproc)"

# Tests never touch a person's files: every XDG folder is a fresh temporary one.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{config,data,cache,runtime}
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen

cd build/test
ctest --output-on-failure -j"$(nproc)" "$@"
