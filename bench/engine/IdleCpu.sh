#!/bin/sh
# Idle CPU of a still window under a virtual display. Usage: IdleCpu.sh <build dir>
# Prints the loop's own figure and, as a cross-check, the share /proc/<pid>/stat gives.
set -e
build=${1:-build/dev}
bench="$build/bench/engine_bench"
xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  "$0" --benchmark_filter=BM_IdleWindow &
  pid=$!
  sleep 1.5
  t0=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  sleep 2
  t1=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  hz=$(getconf CLK_TCK)
  wait $pid
  echo "proc/stat over 2 s: $(( (t1 - t0) * 100 / (2 * hz) ))% of one core"
' "$bench"
