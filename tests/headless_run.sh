#!/usr/bin/env bash
# Starts the game headless in a copy of the game folder that the build makes
# (the folder ./run.sh plays from), closes it as a signal does, and checks
# that it ended cleanly with every picture of the intro loaded.
#   HEADLESS_RUN_SECONDS  how long the game runs before the signal (3); with
#                         HEADLESS_UNTIL, the most it waits for that line
#   HEADLESS_UNTIL        a log line that ends the run early when it appears
#   HEADLESS_SIGNAL       the signal that closes it (TERM)
#   HEADLESS_EXPECT       a line that must appear in the log (none)
#   CORVANEL_TEST_TIME_SCALE  every limit that many times longer (1), but
#                         the close's idle allowance (tests/close_watch.sh)
# SDL_VIDEODRIVER and SDL_AUDIODRIVER are taken from the caller when set.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
scale="${CORVANEL_TEST_TIME_SCALE:-1}"
bin="$(dirname "$exe")"
if [ ! -d "$bin/game" ]; then echo "no game folder beside $exe: build the game_folder target"; exit 1; fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp -r "$bin/game/." "$dir/"
cd "$dir"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$exe" &
pid=$!
logtext() { [ -f ConsoleOut.txt ] && iconv -f UTF-16LE -t UTF-8 ConsoleOut.txt 2>/dev/null | tr -d '\r'; }
# The signal goes only once the game has started (a signal before its
# handler is installed would not be a close request), then after the run
# time, or as soon as HEADLESS_UNTIL appears in the log.
# Deadlines on the shell's clock: the looks themselves take time on a busy machine.
deadline=$(( SECONDS + 60 * scale ))
while [ "$SECONDS" -lt "$deadline" ]; do
  if grep -qF "Running Corvanel" <<<"$(logtext)"; then break; fi
  sleep 0.1
done
run=${HEADLESS_RUN_SECONDS:-3}
[ -n "${HEADLESS_UNTIL:-}" ] && run=$(( run * scale ))
deadline=$(( SECONDS + run ))
while [ "$SECONDS" -lt "$deadline" ]; do
  if [ -n "${HEADLESS_UNTIL:-}" ] && grep -qF -- "$HEADLESS_UNTIL" <<<"$(logtext)"; then break; fi
  sleep 0.1
done
# A close request must end the game promptly, whatever the intro is doing:
# it finishes the frame in hand (the main menu's first uploads its pictures)
# and lets the device go, and waits for nothing. Promptly is judged in the
# game's own time, not the machine's (tests/close_watch.sh).
source "$here/close_watch.sh"
close_watch_start "$pid"
kill -"${HEADLESS_SIGNAL:-TERM}" "$pid" 2>/dev/null
if ! close_watch "$pid"; then
  echo "still running after the signal, $close_verdict ($close_times)"
  exit 1
fi
echo "closed in $close_times"
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then echo "exit code $rc"; exit 1; fi
if [ ! -f ConsoleOut.txt ]; then echo "no ConsoleOut.txt"; exit 1; fi
log="$(iconv -f UTF-16LE -t UTF-8 ConsoleOut.txt | tr -d '\r')"
grep -v '^S: ' <<<"$log" | head -n 200
failed="$(grep -F '[FAILED]' <<<"$log")"
gui_missing=0
if [ ! -f data/gfx/GUI.png ]; then
  # The GUI toolkit's picture sheet comes with the toolkit's art tool; until
  # that tool is built, its absence is reported rather than failed.
  echo "note: the game folder has no data/gfx/GUI.png yet"
  gui_missing=1
  failed="$(grep -vF 'data\gfx\GUI.png' <<<"$failed")"
fi
if [ -n "$failed" ]; then echo "failed to load: $failed"; exit 1; fi
if [ -n "${HEADLESS_EXPECT:-}" ] && ! grep -qF -- "$HEADLESS_EXPECT" <<<"$log"; then
  echo "missing: $HEADLESS_EXPECT"; exit 1
fi
# The start line, then the device lines in their order (others may come between).
expected=("Running Corvanel v1.14" "Loaded string base" "Device create" "Device create end" "Device reset"
          "Device reset end"
          "Loading intro movie from dataintro.avi [OK]" "Loading intro movie from dataintro2.avi [OK]"
          "Loading intro movie from dataintro3.avi [OK]"
          'Loading file "data\gfx\logof.png" (1) [OK]' 'Loading file "data\gfx\logog.png" (1) [OK]')
if [ -n "${HEADLESS_UNTIL:-}" ]; then
  # Long enough for the movies and both logos: the pictures of the menus follow.
  expected+=('Loading file "data\gfx\cur.png" (1) [OK]' 'Loading file "data\gfx\console.png" (1) [OK]'
             'Loading file "data\gfx\Flags\unknown.png" (1) [OK]')
  if [ "$gui_missing" -eq 0 ]; then expected+=('Loading file "data\gfx\GUI.png" (1) [OK]'); fi
fi
expected+=("Device lost" "Device lost end" "Device destroy" "Device destroy end")
i=0
while IFS= read -r line; do
  if [ "$i" -lt "${#expected[@]}" ] && [ "$line" = "${expected[$i]}" ]; then i=$((i + 1)); fi
done <<<"$log"
if [ "$i" -lt "${#expected[@]}" ]; then echo "missing or out of order: ${expected[$i]}"; exit 1; fi
exit 0
