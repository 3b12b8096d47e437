# Installs the Debian packages Velmoric builds and tests with, those that are missing only.
# Sourced by the two scripts beside it.

# What the release build and the demo need.
VELMORIC_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libxlsxwriter-dev zlib1g-dev libcli11-dev libjemalloc-dev
  unixodbc unixodbc-dev
  libcairo2-dev libpango1.0-dev fonts-crosextra-carlito
)

# What the tests need on top: GoogleTest, the end-to-end tests' openpyxl, the server databases (a PostgreSQL
# server of the tests' own, its ODBC driver, FreeTDS for SQL Server), the fuzzers (clang), the benchmark's
# analyst script (pandas, XlsxWriter), lintian (the Debian package's check), the locale definitions that the
# tests of a host program's locale build with localedef (locales), and the automation server's cross build
# and Wine. 32-bit Wine runs
# through qemu-user on kernels without 32-bit support: see install_qemu_user below.
VELMORIC_TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  python3 python3-openpyxl python3-pandas python3-xlsxwriter
  postgresql odbc-postgresql tdsodbc libsqliteodbc
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 wine64-tools wine32:i386 libsqliteodbc:i386
  lintian
  poppler-utils libreoffice-calc-nogui
  locales
)

# apt-get as root (through sudo when we are not) and without questions, waiting up to 5 minutes for another
# package manager to let go of its lock (an unattended upgrade holds it on a fresh machine) rather than
# failing at once, and saying so when it has to wait.
VELMORIC_LOCK_TIMEOUT=300
velmoric_apt_get() {
  local holder
  holder="$(lslocks --noheadings --output COMMAND,PID,PATH 2>/dev/null |
    awk '$3 ~ /^\/var\/lib\/(dpkg\/lock|apt\/lists\/lock)/ { print $1 " (pid " $2 ")"; exit }' || true)"
  if [ -n "$holder" ]; then
    echo "packages: another package manager, $holder, holds the package lock (on a fresh machine often an" \
      "unattended upgrade); waiting up to $((VELMORIC_LOCK_TIMEOUT / 60)) min for it to finish" >&2
  fi
  velmoric_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$VELMORIC_LOCK_TIMEOUT" "$@"
}

velmoric_sudo() {
  if [ "$(id -u)" -ne 0 ]; then
    sudo "$@"
  else
    "$@"
  fi
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# install_missing_packages [PACKAGE...]: the build's packages, or the ones named.
install_missing_packages() {
  local wanted=("$@")
  if [ "${#wanted[@]}" -eq 0 ]; then
    wanted=("${VELMORIC_PACKAGES[@]}")
  fi
  local missing=()
  local package
  for package in "${wanted[@]}"; do
    if ! package_installed "$package"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  # Packages of the 32-bit architecture (wine32:i386) need it known to dpkg first.
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    velmoric_sudo dpkg --add-architecture i386
  fi
  echo "Installing: ${missing[*]}"
  velmoric_apt_get update
  velmoric_apt_get install -y --no-install-recommends "${missing[@]}"
}

# qemu-user for 32-bit Wine. Debian 12's own 7.2 dies inside Wine's 32-bit ntdll on current kernels; version 10
# works. Debian 12 takes exactly these three packages from its backports suite (signed by Debian's archive key);
# later releases have version 10 or newer themselves. qemu-user-binfmt registers the interpreters with the kernel
# as it installs, where binfmt_misc is mounted; tests/com/wine-env.sh makes the same registration itself.
VELMORIC_QEMU_PACKAGES=(qemu-user-static qemu-user qemu-user-binfmt)
VELMORIC_QEMU_MIN_VERSION=1:10

# True when every qemu package is installed at the version the tests need, not merely installed.
qemu_user_current() {
  local package version
  for package in "${VELMORIC_QEMU_PACKAGES[@]}"; do
    package_installed "$package" || return 1
    version="$(dpkg-query -W -f='${Version}' "$package")"
    dpkg --compare-versions "$version" ge "$VELMORIC_QEMU_MIN_VERSION" || return 1
  done
}

debian_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# The archive address the system itself uses for the release's main suite.
debian_suite_uri() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk -v suite="$1" '$2 == suite { print $1; exit }'
}

# Adds the release's backports suite as a deb822 source beside the system's own, unless some source names it.
add_backports_suite() {
  local codename="$1"
  if grep -Eqs "^[^#]*[[:space:]]${codename}-backports([[:space:]]|\$)" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    return 0
  fi
  local uri
  uri="$(debian_suite_uri "$codename")"
  if [ -z "$uri" ]; then
    velmoric_apt_get update
    uri="$(debian_suite_uri "$codename")"
  fi
  if [ -z "$uri" ]; then
    echo "packages: no source of the suite $codename to take the backports suite's address from" >&2
    return 1
  fi
  echo "Adding the suite ${codename}-backports ($uri)"
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg |
    velmoric_sudo tee "/etc/apt/sources.list.d/debian-${codename}-backports.sources" >/dev/null
}

# Refuses an install from backports that would bring anything but the qemu packages from there.
check_backports_install() {
  local plan
  plan="$(apt-get -s install --no-install-recommends "$@")" || return 1
  local extra
  extra="$(printf '%s\n' "$plan" | awk '/^Inst / && /-backports/ { print $2 }' |
    grep -vxF -e qemu-user-static -e qemu-user -e qemu-user-binfmt || true)"
  if [ -n "$extra" ]; then
    echo "packages: the qemu install would take more from backports: $extra" >&2
    return 1
  fi
}

install_qemu_user() {
  if qemu_user_current; then
    return 0
  fi
  local codename
  codename="$(debian_codename)"
  if [ "$codename" != bookworm ]; then
    install_missing_packages "${VELMORIC_QEMU_PACKAGES[@]}"
    return
  fi
  add_backports_suite "$codename" || return 1
  velmoric_apt_get update
  local wanted=()
  local package
  for package in "${VELMORIC_QEMU_PACKAGES[@]}"; do
    wanted+=("$package/${codename}-backports")
  done
  check_backports_install "${wanted[@]}" || return 1
  echo "Installing from ${codename}-backports: ${VELMORIC_QEMU_PACKAGES[*]}"
  velmoric_apt_get install -y --no-install-recommends "${wanted[@]}"
}

install_test_packages() {
  install_missing_packages "${VELMORIC_PACKAGES[@]}" "${VELMORIC_TEST_PACKAGES[@]}"
  install_qemu_user
}
