#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz and runs each from its corpus in
# fuzz/corpus/NAME. By default it is a short check for the test run: a fixed seed and a fixed number of
# inputs per target (about 10 s each here; VELMORIC_FUZZ_RUNS overrides them all), starting afresh from the
# committed corpus, so that runs stay close to one another (not identical: address layout still varies). With VELMORIC_FUZZ_SECONDS set, each target explores for that long from a random
# seed and keeps what it finds in build-fuzz/corpus/NAME across runs. An input that makes a target fail is
# kept as build-fuzz/crash-* and the script fails: once mended, add the input to fuzz/corpus/NAME, where the
# test build's replay keeps it as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "run-fuzzers: clang is missing; the fuzz targets need clang and libclang-rt (scripts/packages.sh)" >&2
  exit 1
fi

seconds="${VELMORIC_FUZZ_SECONDS:-}"

# Inputs per target for the fixed run: the targets differ a hundredfold in speed.
fixed_runs() {
  case "$1" in
    sql_adaptation) echo 4000 ;;
    parameter_string) echo 15000 ;;
    text_table) echo 50000 ;;
    *) echo 150000 ;;
  esac
}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORIC_FUZZ=ON -DVELMORIC_CHECKS=ON -DVELMORIC_TESTS=OFF -DVELMORIC_BENCH=OFF
ninja -C build-fuzz velmoric_fuzzers

for source in fuzz/*Fuzz.cpp; do
  name="$(basename "$source" Fuzz.cpp | sed -E 's/([a-z])([A-Z])/\1_\2/g' | tr '[:upper:]' '[:lower:]')"
  if [[ -n "$seconds" ]]; then
    found="build-fuzz/corpus/$name"
    mkdir -p "$found"
    echo "fuzzing $name for ${seconds} s"
    budget=(-max_total_time="$seconds")
  else
    found="build-fuzz/corpus-fixed/$name"  # fresh each time, not what earlier runs found
    rm -rf "$found" && mkdir -p "$found"
    runs="${VELMORIC_FUZZ_RUNS:-$(fixed_runs "$name")}"
    echo "fuzzing $name for $runs inputs"
    budget=(-seed=1 -runs="$runs")
  fi
  "build-fuzz/fuzz/fuzz_$name" "${budget[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "$found" "fuzz/corpus/$name"
done
