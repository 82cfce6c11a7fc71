#!/usr/bin/env bash
# The test of the rule a close is judged by (tests/close_watch.sh), on
# stand-ins for the game (tests/close_stand_in.sh):
#   idle  a close that waits 10 s for nothing after the signal is late, and
#         is stopped before its wait ends;
#   busy  a close that does 1 s of work on a processor it shares with eight
#         busy loops is not late, though the machine keeps it waiting longer
#         than the whole idle allowance;
#   disk  a close replayed look by look whose saving thread is blocked 8 s
#         in the kernel (state D, a save's fsync on a busy disk) is not late,
#         and the same close with that thread asleep instead is.
set -u
mode=$1
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/close_watch.sh"
dir="$(mktemp -d)"
loops=()
cleanup() {
  local p
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# A close as the watch sees it: the main thread runs 300 ms, is found in
# state $1 for 8 s with no time on a processor, runs 200 ms more and ends;
# the worker it joined sleeps throughout. Returns what close_watch returned.
replay() {
  local blocked=$1 worker=999999
  CLOSE_PROC=$dir/proc
  rm -rf "$CLOSE_PROC"
  mkdir -p "$CLOSE_PROC/$pid/task/$pid" "$CLOSE_PROC/$pid/task/$worker"
  echo "$worker (worker) S 1" >"$CLOSE_PROC/$pid/task/$worker/stat"
  echo "5000000 0 0" >"$CLOSE_PROC/$pid/task/$worker/schedstat"
  look=0 ran=0
  _replay_write() {
    echo "$pid (corvanel) $1 1" >"$CLOSE_PROC/$pid/stat"
    echo "$pid (corvanel) $1 1" >"$CLOSE_PROC/$pid/task/$pid/stat"
    echo "$ran 0 0" >"$CLOSE_PROC/$pid/task/$pid/schedstat"
  }
  _close_clock() { _close_now=$(( look * 100000 )); }
  _close_pause() {
    look=$(( look + 1 ))
    if (( look > 85 )); then
      rm "$CLOSE_PROC/$pid/stat"
    elif (( look <= 3 || look > 83 )); then
      ran=$(( ran + 100000000 ))
      _replay_write R
    else
      _replay_write "$blocked"
    fi
  }
  _replay_write R
  close_watch_start "$pid"
  close_watch "$pid"
}

# One processor for the stand-in and its load: the first this test may use.
core="$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')"
case "$mode" in
  disk)
    # A real process stands for the recorded game: the watch kills a late one.
    sleep 600 &
    pid=$!
    loops+=($pid)
    replay D
    judged=$?
    echo "blocked: $close_times"
    if [ "$judged" -ne 0 ]; then echo "a close blocked on the disk was judged: $close_verdict"; exit 1; fi
    if [ "$(( close_blocked_us / 1000000 ))" -lt "$CLOSE_IDLE_SECONDS" ]; then
      echo "blocked less than ${CLOSE_IDLE_SECONDS} s: it proves nothing"; exit 1
    fi
    replay S
    judged=$?
    echo "asleep: $close_times"
    if [ "$judged" -eq 0 ]; then echo "a close asleep 8 s passed"; exit 1; fi
    [[ "$close_verdict" == idle* ]] || { echo "judged late by the wrong bound: $close_verdict"; exit 1; }
    exit 0 ;;
  idle) "$here/close_stand_in.sh" idle "$dir/ready" & ;;
  busy)
    for _ in 1 2 3 4 5 6 7 8; do
      taskset -c "$core" bash -c 'while :; do :; done' &
      loops+=($!)
    done
    taskset -c "$core" "$here/close_stand_in.sh" busy "$dir/ready" 1 & ;;
  *) echo "usage: $0 idle|busy|disk"; exit 2 ;;
esac
pid=$!
for _ in $(seq 600); do [ -s "$dir/ready" ] && break; sleep 0.1; done
[ -s "$dir/ready" ] || { echo "the stand-in never became ready"; exit 1; }
close_watch_start "$pid"
kill -TERM "$pid"
close_watch "$pid"
judged=$?
echo "$close_times"
case "$mode" in
  idle)
    wait "$pid" 2>/dev/null
    if [ "$judged" -eq 0 ]; then echo "an idle wait of 10 s after the signal passed"; exit 1; fi
    echo "judged: $close_verdict"
    [[ "$close_verdict" == idle* ]] || { echo "judged late by the wrong bound"; exit 1; }
    [ "$(( close_wall_us / 1000000 ))" -lt 10 ] || { echo "stopped only after its wait"; exit 1; } ;;
  busy)
    if [ "$judged" -ne 0 ]; then echo "a busy machine's close was judged: $close_verdict"; exit 1; fi
    wait "$pid" || { echo "the stand-in failed"; exit 1; }
    if [ "$(( close_wait_us / 1000000 ))" -lt "$CLOSE_IDLE_SECONDS" ]; then
      echo "the load kept the stand-in waiting less than ${CLOSE_IDLE_SECONDS} s: it proves nothing"; exit 1
    fi ;;
esac
exit 0
