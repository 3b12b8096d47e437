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
# For each bitness besides: two reports at once in one host process, each in its own single-threaded
# apartment with its own transcript, both compared in the same way; and calls that make the server fail
# inside (velmoric_com_boundary), which must come back as HRESULTs.
#
#   test_com_e2e.sh VELMORIC RECORD SHEET PYTHON3 WINDOWS-BUILD-64 [WINDOWS-BUILD-32]
#
# The Windows builds hold platform/com/velmoric.dll and tests/com/testhost/velmoric_com_host.exe and
# velmoric_com_boundary.exe. Everything happens in one temporary folder with its own Wine prefix, removed at
# the end, also on failure.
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

# reference DIR REPORT-OPTIONS...: the command line's workbook DIR/cli.xlsx and the host's answers
# DIR/host.txt.
reference() {
  local dir=$1 name
  name=$(basename "$1")
  shift
  mkdir -p "$dir"
  if ! "$velmoric" report --db "$work/demo.db" "$@" -o "$dir/cli.xlsx" --quiet; then
    step "$name: FAILED: velmoric report"
    return 1
  fi
  if ! "$record" --db "$work/demo.db" "$@" --transcript "$dir/host.txt"; then
    step "$name: FAILED: recording the host's answers"
    return 1
  fi
}

# compare NAME DIR CALLS: the workbook of the spreadsheet calls the Windows host received against
# DIR/cli.xlsx.
compare() {
  local name=$1 dir=$2 calls=$3
  if ! "$sheet" "$calls" "${calls%.txt}.xlsx"; then
    step "$name: FAILED: saving the spreadsheet calls"
    return 1
  fi
  if ! "$python" "$here/compare_workbooks.py" "$dir/cli.xlsx" "${calls%.txt}.xlsx"; then
    step "$name: FAILED: the workbooks differ"
    return 1
  fi
  step "$name: identical"
}

# run_host BITS OUT-DIR [--setlocale NAME] HOST-TRANSCRIPT CALLS [...]: the Windows test host; its output in
# OUT-DIR/host.out.
run_host() {
  local bits=$1 out=$2
  shift 2
  local build=$win64 args=() path
  [ "$bits" = 32 ] && build=$win32
  if [ "${1:-}" = --setlocale ]; then
    args+=("$1" "$2")
    shift 2
  fi
  for path in "$@"; do args+=("$(velmoric_winpath "$(dirname "$path")")\\$(basename "$path")"); done
  wine_run "$bits" "$build/tests/com/testhost/velmoric_com_host.exe" "${args[@]}" >"$out/host.out" 2>"$out/host.err"
  local code=$?
  cat "$out/host.err" >&2
  # Wine may end lines in CR LF; the host's last line says it ran to its end.
  [ "$code" -eq 0 ] && [ "$(tr -d '\r' <"$out/host.out" | tail -n 1)" = "done" ]
}

# run_case NAME BITS REPORT-OPTIONS...
run_case() {
  local name=$1 bits=$2
  shift 2
  local dir="$work/$name"
  step "$name: ${bits}-bit, report $*"
  reference "$dir" "$@" || return 1
  local start=$SECONDS
  if ! run_host "$bits" "$dir" "$dir/host.txt" "$dir/calls.txt"; then
    step "$name: FAILED: the Windows host"
    return 1
  fi
  step "$name: the host ran in $((SECONDS - start)) s, $(wc -l <"$dir/host.txt") host calls, $(wc -l <"$dir/calls.txt") spreadsheet calls"
  compare "$name" "$dir" "$dir/calls.txt"
}

# run_in_locale NAME BITS LOCALE CASE: CASE's report again, in a host that first sets its process's C
# locale to LOCALE ("" for the user's own, Norwegian here), as a program with a user interface does. The
# server's numbers must not follow it: the spreadsheet calls are, byte for byte, those of CASE's host, which
# ran under the C locale.
run_in_locale() {
  local name=$1 bits=$2 locale=$3 base="$work/$4"
  local dir="$work/$name"
  step "$name: ${bits}-bit, the host's process locale set to \"$locale\" first"
  mkdir -p "$dir"
  local start=$SECONDS
  if ! run_host "$bits" "$dir" --setlocale "$locale" "$base/host.txt" "$dir/calls.txt"; then
    step "$name: FAILED: the Windows host"
    return 1
  fi
  step "$name: the host ran in $((SECONDS - start)) s: $(tr -d '\r' <"$dir/host.out" | head -n 1)"
  if ! cmp -s "$base/calls.txt" "$dir/calls.txt"; then
    step "$name: FAILED: the spreadsheet calls differ from those under the C locale"
    diff "$base/calls.txt" "$dir/calls.txt" | head -n 10 >&2
    return 1
  fi
  step "$name: the same spreadsheet calls as under the C locale"
}

# run_two_apartments BITS: two reports at once in one host process, each on its own thread in its own
# single-threaded apartment with its own Velmoric.MainClass and transcript: the whole demo company per employee
# for March and for February, so that both run all the time. Both workbooks must be the command line's.
run_two_apartments() {
  local bits=$1 name="two-apartments-$1"
  local dir="$work/$name" march="$work/march" february="$work/february"
  step "$name: ${bits}-bit, per employee for March and for February at the same time"
  mkdir -p "$dir"
  [ -f "$march/host.txt" ] || reference "$march" --year 2024 --month 3 || return 1
  [ -f "$february/host.txt" ] || reference "$february" --year 2024 --month 2 || return 1
  local start=$SECONDS
  if ! run_host "$bits" "$dir" "$march/host.txt" "$dir/march-calls.txt" "$february/host.txt" \
    "$dir/february-calls.txt"; then
    step "$name: FAILED: the Windows host"
    return 1
  fi
  step "$name: the host ran in $((SECONDS - start)) s: $(tr -d '\r' <"$dir/host.out" | head -n 1)"
  compare "$name March" "$march" "$dir/march-calls.txt" && compare "$name February" "$february" "$dir/february-calls.txt"
}

# boundary BITS: calls that make the server fail inside come back as HRESULTs, not as exceptions.
boundary() {
  local bits=$1 build=$win64 output
  [ "$bits" = 32 ] && build=$win32
  step "boundary-$bits: failures inside the ${bits}-bit server"
  output="$(wine_run "$bits" "$build/tests/com/testhost/velmoric_com_boundary.exe" 2>&1 | tr -d '\r')"
  echo "$output" | sed 's/^/    /'
  if [ "$(echo "$output" | tail -n 1)" != "done" ] || ! echo "$output" | grep -q ' 0 failed$'; then
    step "boundary-$bits: FAILED"
    return 1
  fi
}

# tally COMMAND [ARG...]: counts the command as one passed or failed case.
tally() {
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

check() {
  tally run_case "$@"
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
    tally run_in_locale users-locale-64 64 "" per-employee-64
    tally run_in_locale german-locale-64 64 German_Germany.1252 per-employee-64
    check all-together-64 64 --year 2024 --month 3 --all-together
    tally run_two_apartments 64
    tally boundary 64
  else
    failed=$((failed + 6))
  fi
  # The hosts are 32-bit programs first of all: the same checks through the 32-bit server.
  if [ -n "$win32" ]; then
    if register 32 "$win32/platform/com/velmoric.dll"; then
      check per-employee-32 32 --year 2024 --month 3
      tally run_in_locale users-locale-32 32 "" per-employee-32
      tally run_in_locale german-locale-32 32 German_Germany.1252 per-employee-32
      check all-together-32 32 --year 2024 --month 3 --all-together
      tally run_two_apartments 32
      tally boundary 32
    else
      failed=$((failed + 6))
    fi
  fi
  step "done in $((SECONDS - start)) s"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main
