# The rule a close is judged by, sourced by tests/headless_run.sh and by the
# test of the rule itself (tests/close_watch_test.sh). A close request must
# end the game in the game's own time, not the machine's:
#   - it may wait, neither running nor waiting for a processor nor for the
#     disk, at most CLOSE_IDLE_SECONDS (5) in all, on any machine and at any
#     time scale: a close waits for nothing of its own, and a sleep or a join
#     on an idle thread lasts as long on a busy or slow machine as on a quiet
#     one;
#   - it may use at most CLOSE_CPU_SECONDS (20) of processor time, times
#     CORVANEL_TEST_TIME_SCALE: a slow machine needs more for the same work;
#   - the time its threads spent ready to run but waiting for a processor
#     (the second field of /proc/<tid>/schedstat), and the time they spent
#     blocked in the kernel (state D, as a save's fsync on a busy disk is),
#     are the busy machine's and count against neither.
# Summed over its threads and the processes it starts: one thread's wait
# while another works is work.
# The wall clock (CLOSE_WALL_SECONDS, 120, scaled) only ends a game that is
# never given a processor at all.
#
# The kernel counts the time on the run queue but, without delay accounting
# (off on most machines), not the time blocked: each look reads a thread's
# state, and a thread found in D is taken to have been blocked since the
# last look for whatever of that time it neither ran nor waited for a
# processor. Most looks miss a short block and the few that meet it count it
# whole, so the sum comes out right on average.
#
# The test of the rule replays a close, look by look, through CLOSE_PROC
# (the /proc read), _close_clock and _close_pause.

CLOSE_IDLE_SECONDS=${CLOSE_IDLE_SECONDS:-5}
CLOSE_CPU_SECONDS=${CLOSE_CPU_SECONDS:-20}
CLOSE_WALL_SECONDS=${CLOSE_WALL_SECONDS:-120}
CLOSE_PROC=${CLOSE_PROC:-/proc}

declare -A _close_run0 _close_wait0 _close_run _close_wait _close_blocked

# Reads the run and wait times (ns) and the state of every thread of the
# game and of the processes it started (a sanitizer's leak check at exit
# runs in one, and the game waits for it); a thread that has ended keeps
# what was last read. Adds to _close_blocked (us) the time since the last
# look of each thread found blocked, $2 us ago when this is not the first.
_close_sample() {
  local since=${2:-} pids=("$1") f line fields t tid r w state spent
  for f in "$CLOSE_PROC"/[0-9]*/stat; do
    read -r line 2>/dev/null <"$f" || continue
    fields=(${line##*) })
    [ "${fields[1]}" = "$1" ] && { f=${f%/stat}; pids+=("${f##*/}"); }
  done
  for t in "${pids[@]/#/$CLOSE_PROC/}"; do
    for t in "$t"/task/*; do
      tid=${t##*/}
      read -r r w _ 2>/dev/null <"$t/schedstat" || continue
      read -r line 2>/dev/null <"$t/stat" || line=") ?"
      fields=(${line##*) })
      state=${fields[0]}
      if [ -n "$since" ] && [ "$state" = D ] && [ -n "${_close_run[$tid]:-}" ]; then
        spent=$(( since - (r - _close_run[$tid] + w - _close_wait[$tid]) / 1000 ))
        (( spent > 0 )) && _close_blocked[$tid]=$(( ${_close_blocked[$tid]:-0} + spent ))
      fi
      _close_run[$tid]=$r
      _close_wait[$tid]=$w
    done
  done
}

# The wall clock in us, into _close_now: read without starting a process,
# which a look on a busy machine would wait for.
_close_clock() { local t=$EPOCHREALTIME; _close_now=$(( ${t%.*} * 1000000 + 10#${t#*.} )); }

_close_pause() { sleep 0.1; }

# Call just before the close request: the times from which the close is counted.
close_watch_start() {
  _close_run0=() _close_wait0=() _close_run=() _close_wait=() _close_blocked=()
  _close_sample "$1"
  local tid
  for tid in "${!_close_run[@]}"; do
    _close_run0[$tid]=${_close_run[$tid]}
    _close_wait0[$tid]=${_close_wait[$tid]}
  done
  _close_clock
  _close_started=$_close_now
  _close_looked=$_close_now
  close_verdict=""
}

# Watches the game until it ends (0) or breaks a bound (1: it is killed and
# close_verdict says which bound). close_times says what the close took, in
# close_wall_us, close_cpu_us, close_wait_us, close_blocked_us and
# close_idle_us.
close_watch() {
  local pid=$1 scale=${CORVANEL_TEST_TIME_SCALE:-1}
  local idle_limit=$(( CLOSE_IDLE_SECONDS * 1000000 ))
  local cpu_limit=$(( CLOSE_CPU_SECONDS * scale * 1000000 ))
  local wall_limit=$(( CLOSE_WALL_SECONDS * scale * 1000000 ))
  local tid stat
  while :; do
    _close_clock
    _close_sample "$pid" $(( _close_now - _close_looked ))
    _close_looked=$_close_now
    close_wall_us=$(( _close_now - _close_started ))
    close_cpu_us=0 close_wait_us=0 close_blocked_us=0
    for tid in "${!_close_run[@]}"; do
      close_cpu_us=$(( close_cpu_us + (_close_run[$tid] - ${_close_run0[$tid]:-0}) / 1000 ))
      close_wait_us=$(( close_wait_us + (_close_wait[$tid] - ${_close_wait0[$tid]:-0}) / 1000 ))
      close_blocked_us=$(( close_blocked_us + ${_close_blocked[$tid]:-0} ))
    done
    close_idle_us=$(( close_wall_us - close_cpu_us - close_wait_us - close_blocked_us ))
    (( close_idle_us < 0 )) && close_idle_us=0
    close_times="$(( close_wall_us / 1000 )) ms on the wall clock: $(( close_cpu_us / 1000 )) ms running,"
    close_times+=" $(( close_wait_us / 1000 )) ms waiting for a processor,"
    close_times+=" $(( close_blocked_us / 1000 )) ms blocked on the disk, $(( close_idle_us / 1000 )) ms idle"
    # Gone, or a zombie its parent has yet to collect: it has ended.
    read -r stat 2>/dev/null <"$CLOSE_PROC/$pid/stat" || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ] && return 0
    if (( close_idle_us > idle_limit )); then
      close_verdict="idle ${CLOSE_IDLE_SECONDS} s after the close request, waiting for something of its own"
    elif (( close_cpu_us > cpu_limit )); then
      close_verdict="ran for $(( CLOSE_CPU_SECONDS * scale )) s of processor time after the close request"
    elif (( close_wall_us > wall_limit )); then
      close_verdict="not ended $(( CLOSE_WALL_SECONDS * scale )) s after the close request"
    fi
    if [ -n "$close_verdict" ]; then
      kill -KILL "$pid" 2>/dev/null
      return 1
    fi
    _close_pause
  done
}
