#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest, headless.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)
# Builds from any clone share one compiler cache. The cache takes the
# compiler's own list of headers instead of running the preprocessor once
# more, and trusts the precompiled standard headers as it trusts any header.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Even with the dummy drivers, a desktop's display makes SDL open the
# session bus, whose library leaves an allocation the leak check reports.
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Every limit of the tests is this many times longer (a whole number), for a
# machine much slower than two cores: CTest's limits (scaled as CTest reads
# them), the limits it passes on to the test programs and the headless runs,
# and the tests' own waits; --timeout below is the limit of a test that
# names none. The suites' tests run in a shuffled order whose seed they print.
scale=${CORVANEL_TEST_TIME_SCALE:-1}
export CORVANEL_TEST_TIME_SCALE=$scale
# Line tables are all a sanitizer's report needs; full debug information
# adds about a third to the time spent compiling and linking. -O1 would run
# the tests faster, but compiling the sanitizers' code at -O1 takes twice as
# long, and the build is most of the run.
flags="-g1"
# The on-screen tests spend most of their time waiting for the next frame or
# for the computer: four of them share a core without slowing one another.
tests=$(( jobs * 4 < 16 ? jobs * 4 : 16 ))
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$flags" -DCORVANEL_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
# The run to the scenario's end stays out even in a tree configured for it.
ctest --test-dir build/test --output-on-failure -j "$tests" --timeout $(( 600 * scale )) -LE ai_to_the_end

# The tests that run two threads once more under ThreadSanitizer, in the game
# folder the first tree made.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$flags" -DCORVANEL_TSAN=ON \
  -DCORVANEL_BENCH=OFF "-DCORVANEL_GAME_FOLDER_FROM=$PWD/build/test/game" >/dev/null
cmake --build build/tsan -j "$jobs"
# A thread-sanitized game takes some times the memory: at most eight at once.
ctest --test-dir build/tsan --output-on-failure -j "$(( tests < 8 ? tests : 8 ))" --timeout $(( 600 * scale ))
