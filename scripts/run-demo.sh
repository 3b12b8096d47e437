#!/usr/bin/env bash
# Sets up this machine (missing Debian packages), builds velmoric (Release), creates the demo database and
# writes the March 2024 hours report from it: demo.db -> report.xlsx, both in the repository's root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIC_TESTS=OFF -DVELMORIC_BENCH=OFF
ninja -C build-release velmoric

velmoric=build-release/cli/velmoric
"$velmoric" demo-db demo.db --force
"$velmoric" report --db demo.db --year 2024 --month 3 -o report.xlsx
