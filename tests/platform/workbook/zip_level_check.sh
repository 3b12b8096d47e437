#!/usr/bin/env bash
# The build's probe of the workbook compression level decides by what it finds: with the spreadsheet library as
# this machine links it, the program's level reaches the files; in a static executable the probe cannot forward
# to minizip (or not link at all), and the build falls back to the library's default instead of a program whose
# every save would fail.
#   zip_level_check.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmoric-zip-level.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failed=0

expect() {
  local name="$1" wanted="$2"
  shift 2
  local said
  said="$(cmake -S "$source_dir/tests/platform/workbook/zip_level_check" -B "$work/$name" \
    -DVELMORIC_SOURCE_DIR="$source_dir" "$@" 2>&1 | grep 'zip level reaches the library')"
  if [ "$said" = "-- zip level reaches the library: $wanted" ]; then
    echo "ok: $name: $wanted"
  else
    echo "FAILED: $name: wanted $wanted, the configuration said: ${said:-nothing}"
    failed=$((failed + 1))
  fi
}

expect shared ON
expect static OFF -DCMAKE_EXE_LINKER_FLAGS=-static
[ "$failed" -eq 0 ]
