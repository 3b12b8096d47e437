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
# exported. Needs the packages of scripts/packages.sh (wine, wine64, wine32:i386, qemu-user 10 or later).
#
# 32-bit support on a kernel without IA-32 emulation: qemu-user runs the 32-bit programs. Its package
# qemu-user-binfmt registers nothing for i386 on an amd64 machine (the kernel is expected to run those itself),
# and without systemd it registers nothing at all, so the setup makes the entry the package would make: the
# name "qemu-i386", the package's interpreter /usr/libexec/qemu-binfmt/i386-binfmt-P and its flags OPF, unless
# some handler for i386 programs is there already. The registration is kernel-wide and shared by concurrent
# runs: each run records itself as a user, and the last one out removes the entry if a run of ours made it.

VELMORIC_WINE_ROOT=""
VELMORIC_BINFMT_DIR=/proc/sys/fs/binfmt_misc
VELMORIC_BINFMT_NAME=qemu-i386
VELMORIC_BINFMT_INTERPRETER=/usr/libexec/qemu-binfmt/i386-binfmt-P
VELMORIC_BINFMT_USERS=/tmp/velmoric-binfmt.users
VELMORIC_BINFMT_MADE=/tmp/velmoric-binfmt.made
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
    if grep -q '^enabled' "$entry" && grep -Eq 'interpreter .*(qemu-i386|i386-binfmt)' "$entry"; then
      return 0
    fi
  done
  return 1
}

velmoric_binfmt_register() {
  if [ ! -x "$VELMORIC_BINFMT_INTERPRETER" ]; then
    velmoric_wine_log "$VELMORIC_BINFMT_INTERPRETER is missing: qemu-user 10 or later is needed (scripts/packages.sh)"
    return 1
  fi
  if [ ! -e "$VELMORIC_BINFMT_DIR/register" ]; then
    mount -t binfmt_misc binfmt_misc "$VELMORIC_BINFMT_DIR" || return 1
  fi
  mkdir -p "$VELMORIC_BINFMT_USERS"
  (
    flock 9
    touch "$VELMORIC_BINFMT_USERS/$$"
    if ! velmoric_qemu_handler_present; then
      # i386 ELF executables and shared objects (ET_EXEC and ET_DYN), as qemu's own binfmt configuration has
      # them. O and F: the interpreter and the program are opened at registration and at start, so the entry
      # works in other mount namespaces too; P: the program's own argv[0] is kept.
      local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
      local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
      echo ":$VELMORIC_BINFMT_NAME:M::$magic:$mask:$VELMORIC_BINFMT_INTERPRETER:OPF" >"$VELMORIC_BINFMT_DIR/register" &&
        touch "$VELMORIC_BINFMT_MADE"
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
    if [ -z "$(ls -A "$VELMORIC_BINFMT_USERS" 2>/dev/null)" ] && [ -e "$VELMORIC_BINFMT_MADE" ]; then
      if [ -e "$VELMORIC_BINFMT_DIR/$VELMORIC_BINFMT_NAME" ]; then
        echo -1 >"$VELMORIC_BINFMT_DIR/$VELMORIC_BINFMT_NAME"
      fi
      rm -f "$VELMORIC_BINFMT_MADE"
    fi
  ) 9>"$VELMORIC_BINFMT_LOCK"
}

velmoric_wine_cleanup() {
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
