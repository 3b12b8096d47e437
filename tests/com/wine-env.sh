# The Wine environment of the automation server's tests, to be sourced (bash).
#
#   velmoric_wine_setup      a new Wine prefix (64-bit, with 32-bit support) in a temporary folder, with HOME
#                            and the XDG folders inside it; 32-bit programs run through qemu-user where the
#                            kernel cannot run them itself. Removed again by velmoric_wine_cleanup, which the
#                            setup installs as an EXIT trap (call it yourself if you replace the trap).
#   velmoric_wine64 PROGRAM [ARG...]   runs a 64-bit Windows program (a Windows path or a Unix path)
#   velmoric_wine32 PROGRAM [ARG...]   runs a 32-bit Windows program
#   velmoric_winpath UNIXPATH          the path as Windows programs in the prefix see it
#
# With VELMORIC_WINE_64_ONLY=1 the prefix has no 32-bit part (quicker to make; velmoric_wine32 fails then).
#
# After the setup: VELMORIC_WINE_ROOT (the temporary folder), WINEPREFIX and the other Wine variables are
# exported. Needs the packages of scripts/packages.sh (wine, wine64, wine32:i386, qemu-user-static, gcc).
#
# 32-bit support on a kernel without IA-32 emulation: qemu-i386-static is registered in binfmt_misc as
# "velmoric-i386" unless some handler for i386 programs is there already. The registration is kernel-wide
# and shared by concurrent runs: each run records itself as a user, and the last one out removes the
# registration it made.

VELMORIC_WINE_ROOT=""
VELMORIC_BINFMT_DIR=/proc/sys/fs/binfmt_misc
VELMORIC_BINFMT_NAME=velmoric-i386
VELMORIC_BINFMT_USERS=/tmp/velmoric-binfmt.users
VELMORIC_BINFMT_LOCK=/tmp/velmoric-binfmt.lock
VELMORIC_BINFMT_REGISTERED=0

velmoric_wine_log() {
  echo "wine-env: $*" >&2
}

# True when this kernel runs 32-bit x86 programs, natively or through a registered handler.
velmoric_runs_i386() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

velmoric_qemu_handler_present() {
  local entry
  for entry in "$VELMORIC_BINFMT_DIR"/*; do
    [ -f "$entry" ] || continue
    case "$(basename "$entry")" in register | status) continue ;; esac
    if grep -q '^enabled' "$entry" && grep -q 'interpreter .*qemu-i386' "$entry"; then
      return 0
    fi
  done
  return 1
}

velmoric_binfmt_register() {
  if [ ! -e "$VELMORIC_BINFMT_DIR/register" ]; then
    mount -t binfmt_misc binfmt_misc "$VELMORIC_BINFMT_DIR" || return 1
  fi
  mkdir -p "$VELMORIC_BINFMT_USERS"
  (
    flock 9
    touch "$VELMORIC_BINFMT_USERS/$$"
    if ! velmoric_qemu_handler_present; then
      # i386 ELF executables and shared objects (ET_EXEC and ET_DYN), run by qemu; F: the interpreter is
      # opened now, so it works in other mount namespaces too.
      local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
      local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
      echo ":$VELMORIC_BINFMT_NAME:M::$magic:$mask:/usr/bin/qemu-i386-static:F" >"$VELMORIC_BINFMT_DIR/register"
    fi
  ) 9>"$VELMORIC_BINFMT_LOCK"
  VELMORIC_BINFMT_REGISTERED=1
}

velmoric_binfmt_release() {
  [ "$VELMORIC_BINFMT_REGISTERED" = 1 ] || return 0
  VELMORIC_BINFMT_REGISTERED=0
  (
    flock 9
    rm -f "$VELMORIC_BINFMT_USERS/$$"
    local user
    for user in "$VELMORIC_BINFMT_USERS"/*; do
      [ -e "$user" ] || continue
      kill -0 "$(basename "$user")" 2>/dev/null || rm -f "$user"
    done
    if [ -z "$(ls -A "$VELMORIC_BINFMT_USERS" 2>/dev/null)" ] && [ -e "$VELMORIC_BINFMT_DIR/$VELMORIC_BINFMT_NAME" ]; then
      echo -1 >"$VELMORIC_BINFMT_DIR/$VELMORIC_BINFMT_NAME"
    fi
  ) 9>"$VELMORIC_BINFMT_LOCK"
}

# The mmap shim for 32-bit processes under qemu and its do-nothing 64-bit twin, chosen by the loader's $LIB.
velmoric_build_shim() {
  local here
  here="$(dirname "${BASH_SOURCE[0]}")"
  local shim="$VELMORIC_WINE_ROOT/shim"
  mkdir -p "$shim/lib/i386-linux-gnu" "$shim/lib/x86_64-linux-gnu"
  gcc -m32 -O2 -nostdlib -shared -fPIC -o "$shim/lib/i386-linux-gnu/velmoric-noreplace.so" \
    "$here/noreplace-shim.c" || return 1
  echo 'void velmoric_noreplace_unused(void) {}' >"$shim/empty.c"
  gcc -O2 -nostdlib -shared -fPIC -o "$shim/lib/x86_64-linux-gnu/velmoric-noreplace.so" "$shim/empty.c" || return 1
  export LD_PRELOAD="$shim/\$LIB/velmoric-noreplace.so"
}

velmoric_wine_cleanup() {
  unset LD_PRELOAD  # the shim goes with the folder
  if [ -n "$VELMORIC_WINE_ROOT" ] && [ -d "$VELMORIC_WINE_ROOT" ]; then
    WINEPREFIX="$VELMORIC_WINE_ROOT/prefix" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$VELMORIC_WINE_ROOT"
  fi
  VELMORIC_WINE_ROOT=""
  velmoric_binfmt_release
}

velmoric_wine_setup() {
  VELMORIC_WINE_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/velmoric-wine.XXXXXX")" || return 1
  trap velmoric_wine_cleanup EXIT
  trap 'exit 130' INT TERM
  export HOME="$VELMORIC_WINE_ROOT/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$VELMORIC_WINE_ROOT/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export WINEPREFIX="$VELMORIC_WINE_ROOT/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  unset DISPLAY WAYLAND_DISPLAY
  if [ "${VELMORIC_WINE_64_ONLY:-0}" = 1 ]; then
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || { velmoric_wine_log "wineboot failed"; return 1; }
    wineserver -w
    return 0
  fi
  if ! velmoric_runs_i386; then
    velmoric_binfmt_register || { velmoric_wine_log "cannot register qemu for 32-bit programs"; return 1; }
    velmoric_build_shim || { velmoric_wine_log "cannot build the mmap shim"; return 1; }
  fi
  # With 32-bit programs runnable, the 64-bit prefix creation installs the 32-bit part (syswow64) as well.
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || { velmoric_wine_log "wineboot failed"; return 1; }
  wineserver -w
}

velmoric_wine64() {
  /usr/lib/wine/wine64 "$@"
}

velmoric_wine32() {
  /usr/lib/wine/wine "$@"
}

velmoric_winpath() {
  echo "Z:$(realpath "$1" | tr / '\\')"
}
