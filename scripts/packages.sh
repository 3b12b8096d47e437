# Installs the Debian packages Velmoric builds and tests with, those that are missing only.
# Sourced by the two scripts beside it.

# What the release build and the demo need.
VELMORIC_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libxlsxwriter-dev zlib1g-dev libcli11-dev libjemalloc-dev
  unixodbc unixodbc-dev
)

# What the tests need on top: GoogleTest, the end-to-end tests' openpyxl, the server databases (a PostgreSQL
# server of the tests' own, its ODBC driver, FreeTDS for SQL Server), the fuzzers (clang), the benchmark's
# analyst script (pandas, XlsxWriter), and the automation server's cross build and Wine (32-bit Wine runs
# through qemu on kernels without 32-bit support).
VELMORIC_TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  python3 python3-openpyxl python3-pandas python3-xlsxwriter
  postgresql odbc-postgresql tdsodbc libsqliteodbc
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 wine64-tools wine32:i386 libsqliteodbc:i386 qemu-user-static
)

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
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  # Packages of the 32-bit architecture (wine32:i386) need it known to dpkg first.
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_test_packages() {
  install_missing_packages "${VELMORIC_PACKAGES[@]}" "${VELMORIC_TEST_PACKAGES[@]}"
}
