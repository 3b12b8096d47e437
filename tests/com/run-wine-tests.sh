#!/usr/bin/env bash
# Tests the automation server under Wine in one temporary prefix:
#   run-wine-tests.sh WINDOWS_BUILD_X86_64 [WINDOWS_BUILD_I686]
# Each build folder holds platform/com/velmoric.dll and tests/com/velmoric_tlbcheck.exe. Without the 32-bit
# build only the 64-bit server is tested (registration, type library, VBScript host, unregistration).
# For each bitness: regsvr32 registers both classes and the type library (checked by the client program),
# and a VBScript host drives both classes through cscript. Then unregistering the 64-bit server must leave
# the 32-bit one working, and unregistering both must remove everything.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-env.sh"

build64="$1"
build32="${2:-}"
bitnesses="64"
if [ -n "$build32" ]; then
  bitnesses="64 32"
else
  export VELMORIC_WINE_64_ONLY=1
fi
passed=0
failed=0

step() {
  local what="$1"
  shift
  local output
  output="$("$@" 2>&1 | tr -d '\r')"
  local status=$?
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
    echo "$output" | sed 's/^/    /'
  fi
}

# A command whose output must end in "done" and report no failed check (Wine's cscript exits 0 on errors).
script_step() {
  local what="$1"
  shift
  local output
  output="$("$@" 2>&1 | tr -d '\r')"
  if [ "$(echo "$output" | tail -n 1)" = "done" ] && echo "$output" | grep -q ' 0 failed$'; then
    passed=$((passed + 1))
    echo "ok: $what ($(echo "$output" | grep ' passed, ' | tail -n 1))"
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
    echo "$output" | sed 's/^/    /'
  fi
}

run64() { velmoric_wine64 "$@"; }
run32() { velmoric_wine32 "$@"; }

regsvr() {
  local bits="$1"
  shift
  if [ "$bits" = 64 ]; then
    run64 'C:\windows\system32\regsvr32.exe' /s "$@"
  else
    run32 'C:\windows\syswow64\regsvr32.exe' /s "$@"
  fi
}

cscript() {
  local bits="$1"
  shift
  if [ "$bits" = 64 ]; then
    run64 'C:\windows\system32\cscript.exe' //nologo "$@"
  else
    run32 'C:\windows\syswow64\cscript.exe' //nologo "$@"
  fi
}

tlbcheck() {
  local bits="$1"
  local build="$build64"
  [ "$bits" = 32 ] && build="$build32"
  "run$bits" "$(velmoric_winpath "$build/tests/com/velmoric_tlbcheck.exe")" "$2"
}

dll() {
  local build="$build64"
  [ "$1" = 32 ] && build="$build32"
  velmoric_winpath "$build/platform/com/velmoric.dll"
}

start=$SECONDS
if ! velmoric_wine_setup; then
  echo "FAILED: Wine prefix"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "Wine prefix ready after $((SECONDS - start)) s"

host="$(velmoric_winpath "$here/host_test.vbs")"
for bits in $bitnesses; do
  step "$bits-bit regsvr32 registers the server" regsvr "$bits" "$(dll "$bits")"
  step "$bits-bit type library, classes and ProgIDs as registered" tlbcheck "$bits" registered
  script_step "$bits-bit VBScript host" cscript "$bits" "$host"
done

# Unregistering one bitness leaves the other working, ProgIDs included.
step "64-bit regsvr32 /u" regsvr 64 /u "$(dll 64)"
if [ -n "$build32" ]; then
  step "32-bit server still registered after the 64-bit one went" tlbcheck 32 registered
  script_step "32-bit VBScript host after the 64-bit server went" cscript 32 "$host"
  step "32-bit regsvr32 /u" regsvr 32 /u "$(dll 32)"
  step "nothing left for 32-bit clients" tlbcheck 32 absent
fi
step "nothing left for 64-bit clients" tlbcheck 64 absent

echo "Wine tests took $((SECONDS - start)) s"
echo "com_wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
