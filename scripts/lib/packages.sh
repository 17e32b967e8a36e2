# shellcheck shell=bash
# Debian packages for scripts/install-deps, scripts/package, scripts/build-windows and
# scripts/build-web, which source this file.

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

# Installs those of the named packages that are missing (none: does nothing, needs no root).
install_missing_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  if ((${#missing[@]} == 0)); then
    return
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  install_packages "${missing[@]}"
}

# Installs the named packages that are missing and makes sure apt can fetch Debian's source
# packages, through a deb-src entry of our own; the Windows and the web builds build their
# libraries from those sources. Needs root for whatever it has to do.
prepare_source_builds() {
  local sources_list=/etc/apt/sources.list.d/kaleidoscope-sources.sources missing
  mapfile -t missing < <(missing_packages "$@")
  if ((${#missing[@]} == 0)) && [[ -f $sources_list ]]; then
    return
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "Installing ${missing[*]} and the deb-src entry needs root." >&2
    exit 1
  fi
  if [[ ! -f $sources_list ]]; then
    cat >"$sources_list" <<'SOURCES'
# Debian's source packages, for the libraries of the Windows and web builds
# (scripts/build-windows, scripts/build-web).
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  apt-get update -qq
  if ((${#missing[@]})); then
    install_packages "${missing[@]}"
  fi
}
