#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, sanitizers on) and runs each for a bounded time,
# all at once, from its seed corpus in fuzz/corpus/<target>/. Fails when a target finds
# a crash, a sanitizer report, a leak or a hang; the input that did it is kept in
# build/fuzz/artifacts/<target>/. FUZZ_SECONDS sets the time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
targets=(configuration_fuzz settings_store_fuzz input_script_fuzz)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t" "build/fuzz/artifacts/$t"
  # New inputs go to a scratch copy; the checked-in seeds stay as they are.
  cp fuzz/corpus/"$t"/* "$work/$t/"
  build/fuzz/fuzz/"$t" "$work/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t/" >"$work/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
  echo "fuzz $t: $status, ${runs:-?} runs in ${seconds} s, ${rate:-?} exec/s"
  if [[ $status != ok ]]; then tail -n 60 "$work/$t.log"; fi
done
exit $failed
