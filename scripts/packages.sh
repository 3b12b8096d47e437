# Installs the Debian packages Velmoric builds and tests with, those that are missing only.
# Sourced by the two scripts beside it.

VELMORIC_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libxlsxwriter-dev zlib1g-dev libcli11-dev
  libgtest-dev libgmock-dev
  python3 python3-openpyxl
)

install_missing_packages() {
  local missing=()
  local package
  for package in "${VELMORIC_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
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
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
