#!/usr/bin/env bash
# Installs what is missing, builds the game for playing and starts it in its
# game folder on the bundled demo data.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)
# Builds from any clone share one compiler cache. The cache takes the
# compiler's own list of headers instead of running the preprocessor once
# more, and trusts the precompiled standard headers as it trusts any header.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANEL_TESTS=OFF -DCORVANEL_BENCH=OFF >/dev/null
cmake --build build/release --target corvanel game_folder -j "$jobs"
cd build/release/game
exec ../corvanel "$@"
