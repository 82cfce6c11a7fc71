#!/usr/bin/env bash
# A stand-in for the game's close, for the test of the rule a close is judged
# by (tests/close_watch_test.sh): it writes "ready" to the file $2 once its
# close handler is in place, then on SIGTERM
#   idle  waits 10 s doing nothing (as a join on an idle thread would), and ends;
#   busy  works until it has used $3 s of processor time since the signal,
#         however long a busy machine makes that take, and ends.
set -u
mode=$1 ready=$2 work=${3:-0}
hz=$(getconf CLK_TCK)
# Its own processor time in ticks, read without starting a process (whose
# time would not be its own).
ticks() {
  local stat fields
  read -r stat </proc/$$/stat
  fields=(${stat##*) })
  now=$(( fields[11] + fields[12] ))
}
# The signal is awaited on a sleep started before it: the busy close then
# starts no process, whose time would not be its own.
sleep 600 &
idler=$!
closing=0
trap 'closing=1' TERM
echo ready >"$ready"
while [ "$closing" -eq 0 ]; do wait "$idler"; done
kill "$idler"
case "$mode" in
  idle) exec sleep 10 ;;
  busy)
    ticks
    until=$(( now + work * hz ))
    while [ "$now" -lt "$until" ]; do
      for ((i = 0; i < 20000; ++i)); do :; done
      ticks
    done ;;
esac
exit 0
