#!/bin/sh
# The still menu and the still board of the real game, each in a process of its own,
# under a virtual display (software GL) and then headless. Usage: StillCpu.sh [build dir]
build=${1:-build/release}
bench="$build/bench/app_bench"
echo "load average: $(cat /proc/loadavg)"
for b in BM_StillMenu BM_StillBoard; do
  xvfb-run -a -s "-screen 0 1280x720x24" "$bench" --benchmark_filter="^$b/"
  SDL_VIDEODRIVER=dummy "$bench" --benchmark_filter="^$b/"
done
echo "load average: $(cat /proc/loadavg)"
