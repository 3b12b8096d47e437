#!/usr/bin/env bash
# Builds the installable Release build (build-package/, not the sanitizer build of the tests), installs it into
# a temporary prefix and checks what landed there, then makes the Debian package and checks it: its contents,
# lintian, and the program unpacked from it. Part of scripts/run-tests.sh; needs the test packages.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIC_TESTS=OFF -DVELMORIC_BENCH=OFF \
  -DVELMORIC_WINDOWS=OFF >/dev/null
ninja -C "$build"

work="$(mktemp -d "${TMPDIR:-/tmp}/velmoric-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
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

check_debian_package() {
  (cd "$build" && cpack -G DEB >/dev/null)
  local deb
  deb="$(ls "$build"/velmoric_*_amd64.deb)"
  local contents
  contents="$(dpkg-deb -c "$deb" | awk '{ print $NF }')"
  local expected
  for expected in ./usr/bin/velmoric ./usr/share/man/man1/velmoric.1.gz \
    ./usr/share/bash-completion/completions/velmoric ./usr/share/doc/velmoric/changelog.gz; do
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
check_debian_package
