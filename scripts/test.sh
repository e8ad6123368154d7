#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the developer build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build (with the random-input soak of the
# real game), the browser build played in chromium as a phone (scripts/web-test.sh), then
# each fuzz target for a bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A full disk shows up much later as a compiler or linker error; say it plainly first.
need_gb=${KLONDIKE_NEED_DISK_GB:-10}
free_gb=$(( $(df -Pk . | awk 'NR==2 {print $4}') / 1024 / 1024 ))
if (( free_gb < need_gb )); then
  echo "test.sh: only ${free_gb} GB free on $(df -P . | awk 'NR==2 {print $6}'); a first run of every build needs about ${need_gb} GB" >&2
fi
jobs=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: this toolchain's leak scan can record a bogus dynamic-TLS block
# for a shared library's thread_local (the vector renderer's) and crash at exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for preset in dev asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== browser build"
DESKTOP=build/dev/app/klondike JOBS="$jobs" scripts/web-test.sh
echo "== fuzz targets"
JOBS="$jobs" scripts/fuzz.sh
