#!/usr/bin/env bash
# Sets up this machine (missing Debian packages), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: unit, integration and end to end. Each stage ends with a
# line of its wall-clock and processor time (user + system, its child processes included) and the load
# average, and the run ends with a table of them: on a machine shared with other work the processor time is
# the steadier figure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

stages=()
# stage NAME COMMAND...: runs the command, timed.
stage() {
  local name="$1"
  shift
  local TIMEFORMAT="%R %U %S"
  local timing
  echo "run-tests: stage $name"
  { timing="$({ time "$@" 1>&3 2>&4; } 2>&1)"; } 3>&1 4>&2
  local wall processor load
  wall="$(awk '{ printf "%.0f", $1 }' <<<"$timing")"
  processor="$(awk '{ printf "%.0f", $2 + $3 }' <<<"$timing")"
  load="$(cut -d' ' -f1-3 /proc/loadavg)"
  stages+=("$(printf '%-10s %6s s %9s s   %s' "$name" "$wall" "$processor" "$load")")
  echo "run-tests: stage $name done: wall $wall s, processor $processor s, load $load"
}

stage packages install_test_packages
stage configure cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORIC_SANITIZE=ON
stage build ninja -C build-test
stage ctest ctest --test-dir build-test --output-on-failure -j "$(nproc)"
# The installable Release build (the demo's build-release/): cmake --install into a temporary prefix, the
# README's library lines, and the Debian package.
stage package bash scripts/check-package.sh
# The fuzz targets, built with clang and run for about a minute in all.
stage fuzz bash scripts/run-fuzzers.sh

echo "run-tests: stage      wall       processor  load average (1, 5, 15 min)"
printf 'run-tests: %s\n' "${stages[@]}"
