#!/usr/bin/env bash
# End to end through the automation server under Wine: the hours report written by a Windows host through
# velmoric.dll must be, cell for cell, the workbook `velmoric report` writes from the same demo data.
#
# For each case: `velmoric report` writes the reference workbook; velmoric_com_record runs the same report
# on Linux and records every answer of the host (user settings, layout, progress, database calls); the
# Windows test host creates Velmoric.MainClass, answers it from that transcript (a call that differs fails)
# and records the spreadsheet calls it receives; velmoric_com_sheet turns those into a workbook with the
# command line's saver, and compare_workbooks.py compares the two.
#
#   test_com_e2e.sh VELMORIC RECORD SHEET PYTHON3 WINDOWS-BUILD-64 [WINDOWS-BUILD-32]
#
# The Windows builds hold platform/com/velmoric.dll and tests/com/testhost/velmoric_com_host.exe. Everything
# happens in one temporary folder with its own Wine prefix, removed at the end, also on failure.
set -uo pipefail
# Without WINDOWS-BUILD-32 only the 64-bit server is tested. The test build gives both: 32-bit Wine runs under
# qemu on kernels without 32-bit support (see wine-env.sh).
if [ "$#" -ne 5 ] && [ "$#" -ne 6 ]; then
  echo "usage: $0 VELMORIC RECORD SHEET PYTHON3 WINDOWS-BUILD-64 [WINDOWS-BUILD-32]" >&2
  exit 2
fi
velmoric=$1 record=$2 sheet=$3 python=$4 win64=$5 win32=${6:-}
if [ -z "$win32" ]; then
  export VELMORIC_WINE_64_ONLY=1
fi
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

passed=0
failed=0

step() {
  echo "com-e2e: $*"
}

# The user's regional settings under Wine: Norwegian, as the command line's default, so that the numbers the
# host's database object gives as text read back the same in the server.
wine_run() {
  local bits=$1
  shift
  if [ "$bits" = 64 ]; then
    env LC_ALL=nb_NO.UTF-8 /usr/lib/wine/wine64 "$@"
  else
    env LC_ALL=nb_NO.UTF-8 /usr/lib/wine/wine "$@"
  fi
}

# run_case NAME BITS REPORT-OPTIONS...
run_case() {
  local name=$1 bits=$2
  shift 2
  local dir="$work/$name"
  local build=$win64
  [ "$bits" = 32 ] && build=$win32
  mkdir -p "$dir"
  step "$name: ${bits}-bit, report $*"
  if ! "$velmoric" report --db "$work/demo.db" "$@" -o "$dir/cli.xlsx" --quiet; then
    step "$name: FAILED: velmoric report"
    return 1
  fi
  if ! "$record" --db "$work/demo.db" "$@" --transcript "$dir/host.txt"; then
    step "$name: FAILED: recording the host's answers"
    return 1
  fi
  local start=$SECONDS
  wine_run "$bits" "$build/tests/com/testhost/velmoric_com_host.exe" "$(velmoric_winpath "$dir/host.txt")" \
    "$(velmoric_winpath "$dir")\\calls.txt" >"$dir/host.out" 2>"$dir/host.err"
  local code=$?
  cat "$dir/host.err" >&2
  # Wine may end lines in CR LF; the host's last line says it ran to its end.
  if [ "$code" -ne 0 ] || [ "$(tr -d '\r' <"$dir/host.out" | tail -n 1)" != "done" ]; then
    step "$name: FAILED: the Windows host (exit code $code)"
    return 1
  fi
  step "$name: the host ran in $((SECONDS - start)) s, $(wc -l <"$dir/host.txt") host calls, $(wc -l <"$dir/calls.txt") spreadsheet calls"
  if ! "$sheet" "$dir/calls.txt" "$dir/com.xlsx"; then
    step "$name: FAILED: saving the spreadsheet calls"
    return 1
  fi
  if ! "$python" "$here/compare_workbooks.py" "$dir/cli.xlsx" "$dir/com.xlsx"; then
    step "$name: FAILED: the workbooks differ"
    return 1
  fi
  step "$name: identical"
}

check() {
  if run_case "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

register() {
  local bits=$1 dll=$2
  local regsvr32=regsvr32
  [ "$bits" = 32 ] && regsvr32='C:\windows\syswow64\regsvr32.exe'
  if ! wine_run "$bits" "$regsvr32" /s "$(velmoric_winpath "$dll")"; then
    step "FAILED: registering the ${bits}-bit $dll"
    return 1
  fi
}

main() {
  local start=$SECONDS
  velmoric_wine_setup || { step "FAILED: no Wine environment"; exit 1; }
  work="$VELMORIC_WINE_ROOT/work"
  mkdir -p "$work"
  step "Wine prefix ready in $((SECONDS - start)) s"
  "$velmoric" demo-db "$work/demo.db" >/dev/null || { step "FAILED: demo-db"; exit 1; }
  if register 64 "$win64/platform/com/velmoric.dll"; then
    check per-employee-64 64 --year 2024 --month 3
    check all-together-64 64 --year 2024 --month 3 --all-together
  else
    failed=$((failed + 2))
  fi
  # The hosts are 32-bit programs first of all: the same two reports through the 32-bit server.
  if [ -n "$win32" ]; then
    if register 32 "$win32/platform/com/velmoric.dll"; then
      check per-employee-32 32 --year 2024 --month 3
      check all-together-32 32 --year 2024 --month 3 --all-together
    else
      failed=$((failed + 2))
    fi
  fi
  step "done in $((SECONDS - start)) s"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main
