#!/usr/bin/env bash
# Builds the installable Release build (build-release/, the demo's, not the sanitizer build of the tests),
# installs it into a temporary prefix and checks what landed there, builds the library's example there with
# the README's own lines, then makes the Debian package and checks it: its contents, lintian, and the program
# unpacked from it. Part of scripts/run-tests.sh; needs the test packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release-build.sh

build="$VELMORIC_RELEASE_BUILD"
configure_release_build >/dev/null
ninja -C "$build"

work="$(mktemp -d "${TMPDIR:-/tmp}/velmoric-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
}

# The lines of the README's shell block that follows the mark <!-- check-package: NAME -->.
readme_block() {
  awk -v mark="<!-- check-package: $1 -->" '
    $0 == mark { found = 1; next }
    found && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }' README.md | grep . || return 1
}

check_installed() {
  local prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  "$prefix/bin/velmoric" --version | grep -q '^velmoric ' || fail "the installed velmoric does not answer --version"
  man -l "$prefix/share/man/man1/velmoric.1.gz" 2>/dev/null | grep -q 'velmoric demo-db' ||
    fail "the installed manual page does not read"
  # shellcheck disable=SC2016
  bash -c 'source "$1" && complete -p velmoric' completion \
    "$prefix/share/bash-completion/completions/velmoric" >/dev/null || fail "the completion does not load"
  echo "check-package: ok: cmake --install gives bin/velmoric, its manual page and its bash completion"
}

# The library as a program uses it: the example built against the installed files with CMake (find_package)
# and with pkg-config, each run on a demo database, and its workbook compared cell for cell with the command
# line's. The library exports its entry points and nothing else.
check_library() {
  local prefix="$work/prefix"
  local lib
  lib="$(find "$prefix" -name 'libvelmoric.so.*.*' -print -quit)"
  [ -n "$lib" ] || fail "cmake --install gives no libvelmoric.so"
  readelf -d "$lib" | grep -q 'SONAME.*\[libvelmoric\.so\.1\]' || fail "$lib has not the SONAME libvelmoric.so.1"
  local exported
  exported="$(nm -DC --defined-only "$lib" | awk '{ $1 = ""; $2 = ""; print substr($0, 3) }' |
    grep -v -e '^velmoric::WriteReport(' -e '^velmoric::MakeReport(' -e '^velmoric::LibraryVersion()' \
      -e '^zipOpenNewFileInZip4_64$' || true)"
  [ -z "$exported" ] || fail "$lib exports more than its entry points: $(head -n 3 <<<"$exported")"

  "$prefix/bin/velmoric" demo-db "$work/demo.db" >/dev/null
  "$prefix/bin/velmoric" report --db "$work/demo.db" --year 2024 --month 3 -o "$work/cli.xlsx" --quiet

  # The README's lines, as they stand there, with the prefix of this installation in place of /usr/local and
  # the example's folder beside them: pkg-config and CMake both build the example, and both programs run
  # without LD_LIBRARY_PATH.
  local lines
  lines="$(readme_block 'library-build')" || fail "the README has no library-build lines"
  grep -q '^PREFIX=/usr/local ' <<<"$lines" || fail "the README's library lines no longer set PREFIX=/usr/local"
  local readme="$work/readme-library"
  mkdir -p "$readme"
  cp -r examples "$readme/examples"
  cp "$work/demo.db" "$readme/demo.db"
  (cd "$readme" && env -u LD_LIBRARY_PATH -u PKG_CONFIG_PATH bash -euo pipefail -c \
    "$(sed "s|^PREFIX=/usr/local |PREFIX=$prefix |" <<<"$lines")") >"$work/readme-library.log" 2>&1 ||
    fail "the README's library lines fail: $(tail -n 5 "$work/readme-library.log")"
  [ "$(grep -c '^March 2024 written to mars.xlsx' "$work/readme-library.log")" -eq 2 ] ||
    fail "the README's library lines do not run both programs: $(tail -n 5 "$work/readme-library.log")"
  /usr/bin/python3 tests/com/compare_workbooks.py "$work/cli.xlsx" "$readme/mars.xlsx" >/dev/null ||
    fail "the example built by the README's lines writes another workbook than velmoric report"
  echo "check-package: ok: libvelmoric ($(basename "$lib")): the README's pkg-config and CMake lines build the example, which writes the command line's workbook"
}

check_debian_package() {
  (cd "$build" && cpack -G DEB >/dev/null)
  local deb
  deb="$(ls "$build"/velmoric_*_amd64.deb)"
  local contents
  contents="$(dpkg-deb -c "$deb" | awk '{ print $6 }')"  # a link's own name, not where it leads
  local expected
  for expected in ./usr/bin/velmoric ./usr/share/man/man1/velmoric.1.gz \
    ./usr/share/bash-completion/completions/velmoric ./usr/share/doc/velmoric/changelog.gz \
    ./usr/include/velmoric/Report.h ./usr/lib/libvelmoric.so.1 ./usr/lib/libvelmoric.so \
    ./usr/lib/cmake/Velmoric/VelmoricConfig.cmake ./usr/lib/cmake/Velmoric/VelmoricTargets.cmake \
    ./usr/lib/pkgconfig/velmoric.pc; do
    grep -qxF "$expected" <<<"$contents" || fail "$deb lacks $expected"
  done
  dpkg-deb -f "$deb" Depends | grep -q 'libsqlite3' || fail "$deb names no shared library among its dependencies"
  # No error but the missing copyright file: the licence is the owners' to choose.
  lintian --fail-on error --suppress-tags no-copyright-file "$deb" || fail "lintian finds errors in $deb"
  dpkg -x "$deb" "$work/unpacked"
  LD_LIBRARY_PATH="$work/unpacked/usr/lib:$work/unpacked/usr/lib/x86_64-linux-gnu" \
    "$work/unpacked/usr/bin/velmoric" --version | grep -q '^velmoric ' || fail "the unpacked velmoric does not run"
  echo "check-package: ok: $(basename "$deb"): contents, dependencies ($(dpkg-deb -f "$deb" Depends)), lintian, unpacked"
}

check_installed
check_library
check_debian_package
echo "check-package: done in $SECONDS s (the Release build included)"
