# shellcheck shell=bash
# Debian packages for scripts/install-deps and scripts/build-windows, which source this file.

# Prints those of the named packages that are not installed, one a line.
missing_packages() {
  local package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || echo "$package"
  done
}

# Installs the named packages, quietly; needs root and an up-to-date package list.
install_packages() {
  echo "Installing: $*"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
