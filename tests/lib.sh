# shellcheck shell=bash
# What every shell test shares, sourced first: strict variables, a scratch folder WORK removed at
# exit, the two ways to fail (fail ends the test, bad notes it and goes on), and waits on a
# condition in place of fixed sleeps.
set -u

# Sourced a second time (by xvfb_lib.sh), it keeps the failures noted so far.
FAILED=${FAILED:-0}

# test_start [--cd]: makes WORK and an EXIT trap that runs the test's own test_cleanup (when it
# defines one) and then removes WORK; with --cd the test goes on inside WORK.
test_start() {
  WORK=$(mktemp -d) || exit 1
  trap test_finish EXIT
  if [ "${1:-}" = --cd ]; then cd "$WORK" || exit 1; fi
}

test_finish() {
  if declare -F test_cleanup >/dev/null; then test_cleanup; fi
  rm -rf "$WORK"
}

# fail MESSAGE: says the failure, then what the test's own fail_details shows (when it defines
# one), and ends the test with exit code 1.
fail() {
  echo "FAIL: $*"
  if declare -F fail_details >/dev/null; then fail_details; fi
  exit 1
}

# bad MESSAGE: says the failure and lets the test go on; test_end then ends it with exit code 1.
bad() {
  echo "FAIL: $*"
  FAILED=1
}

# test_end [TEXT]: exit code 0, after "PASS: TEXT" when given, if nothing was bad; else 1.
test_end() {
  if [ "$FAILED" != 0 ]; then exit 1; fi
  if [ $# -gt 0 ]; then echo "PASS: $*"; fi
  exit 0
}

# Waits up to $2 seconds for a line matching the pattern $3 in file $1.
wait_for_line() {
  local file=$1 seconds=$2 pattern=$3 i
  for i in $(seq $((seconds * 20))); do
    if grep -q -- "$pattern" "$file" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: no line matching '$pattern' in $file after ${seconds}s"; cat "$file"
  return 1
}

# Waits up to $2 seconds for file $1 to hold at least $3 lines matching the pattern $4; says
# nothing, so the caller says what it waited for.
wait_for_count() {
  local file=$1 seconds=$2 count=$3 pattern=$4 i n
  for i in $(seq $((seconds * 20))); do
    n=$(grep -c -- "$pattern" "$file" 2>/dev/null)
    if [ "${n:-0}" -ge "$count" ]; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits up to $2 seconds for process $1 to end; its exit code is in EXIT_CODE.
wait_for_exit() {
  local pid=$1 seconds=$2 i
  for i in $(seq $((seconds * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; EXIT_CODE=$?; return 0
    fi
    sleep 0.05
  done
  return 1
}
