#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz and runs each for a bounded time
# (VELMORIC_FUZZ_SECONDS, 12 by default) from its corpus in fuzz/corpus/NAME; the inputs it finds go to
# build-fuzz/corpus/NAME, not into the repository. An input that makes a target fail is kept as
# build-fuzz/crash-* and the script fails: once mended, add the input to fuzz/corpus/NAME, where the test
# build's replay keeps it as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "run-fuzzers: clang is missing; the fuzz targets need clang and libclang-rt (scripts/packages.sh)" >&2
  exit 1
fi

seconds="${VELMORIC_FUZZ_SECONDS:-12}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORIC_FUZZ=ON -DVELMORIC_CHECKS=ON -DVELMORIC_TESTS=OFF -DVELMORIC_BENCH=OFF
ninja -C build-fuzz velmoric_fuzzers

for source in fuzz/*Fuzz.cpp; do
  name="$(basename "$source" Fuzz.cpp | sed -E 's/([a-z])([A-Z])/\1_\2/g' | tr '[:upper:]' '[:lower:]')"
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds} s"
  "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "build-fuzz/corpus/$name" "fuzz/corpus/$name"
done
