#!/usr/bin/env bash
# Installs what is missing, builds the game for playing and starts it in its
# game folder on the bundled demo data.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)
# Builds from any clone share one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANEL_TESTS=OFF -DCORVANEL_BENCH=OFF >/dev/null
cmake --build build/release --target corvanel game_folder -j "$jobs"
cd build/release/game
exec ../corvanel "$@"
