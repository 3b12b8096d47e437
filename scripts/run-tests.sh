#!/usr/bin/env bash
# Sets up this machine (missing Debian packages), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: unit, integration and end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_test_packages

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORIC_SANITIZE=ON
ninja -C build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
# The installable Release build: cmake --install into a temporary prefix, and the Debian package.
bash scripts/check-package.sh
# The fuzz targets, built with clang and run for about a minute in all.
bash scripts/run-fuzzers.sh
