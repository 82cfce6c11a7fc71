#!/usr/bin/env bash
# Starts the game headless in a scratch game folder, closes it as a signal
# does, and checks that it ended cleanly with its log written.
set -u
exe="$1"
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
bin="$(dirname "$exe")"
if [ -d "$bin/game" ]; then cp -r "$bin/game/." "$dir/"; elif [ -d "$src/data" ]; then cp -r "$src/data" "$dir/data"; fi
cd "$dir"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$exe" &
pid=$!
sleep "${HEADLESS_RUN_SECONDS:-3}"
kill -TERM "$pid" 2>/dev/null
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then echo "exit code $rc"; exit 1; fi
if [ ! -f ConsoleOut.txt ]; then echo "no ConsoleOut.txt"; exit 1; fi
log="$(iconv -f UTF-16LE -t UTF-8 ConsoleOut.txt | tr -d '\r')"
grep -v '^S: ' <<<"$log" | head -n 200
# The start line, then the device lines in their order (others may come between).
expected=("Running Corvanel v1.14" "Device create" "Device create end" "Device reset" "Device reset end"
          "Loading intro movie from dataintro.avi [OK]" "Loading intro movie from dataintro2.avi [OK]"
          "Loading intro movie from dataintro3.avi [OK]"
          'Loading file "data\gfx\logof.png" (1) [OK]' 'Loading file "data\gfx\logog.png" (1) [OK]'
          "Loaded string base"
          "Device lost" "Device lost end" "Device destroy" "Device destroy end")
i=0
while IFS= read -r line; do
  if [ "$i" -lt "${#expected[@]}" ] && [ "$line" = "${expected[$i]}" ]; then i=$((i + 1)); fi
done <<<"$log"
if [ "$i" -lt "${#expected[@]}" ]; then echo "missing or out of order: ${expected[$i]}"; exit 1; fi
exit 0
