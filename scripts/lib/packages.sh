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

# Prints deb-src entries (deb822) for the Debian archive this machine's apt already uses:
# each of its entries in <apt-dir>/sources.list and <apt-dir>/sources.list.d/*.sources of the
# release <codename> or its updates, with the same addresses, suites, components and keyring,
# so that the source packages come from the mirror the machine uses. Nothing when there is
# none.  debian_source_entries <apt-dir> <codename>
debian_source_entries() {
  local apt=$1 codename=$2
  {
    [[ -f $apt/sources.list ]] && cat "$apt/sources.list"
    echo
    for file in "$apt"/sources.list.d/*.list; do [[ -f $file ]] && cat "$file"; echo; done
  } | awk -v codename="$codename" '
    # One-line entries: deb [options] address suite components...
    $1 == "deb" {
      options = ""; field = 2
      if ($2 ~ /^\[/) {
        while ($field !~ /\]$/ && field < NF) { options = options " " $field; field++ }
        options = options " " $field; field++
      }
      suite = $(field + 1)
      if (suite != codename && suite != codename "-updates") next
      components = ""
      for (i = field + 2; i <= NF; i++) components = components (components ? " " : "") $i
      keyring = ""
      if (match(options, /signed-by=[^] ]+/)) keyring = substr(options, RSTART + 10, RLENGTH - 10)
      print "Types: deb-src"; print "URIs: " $field; print "Suites: " suite
      print "Components: " components
      if (keyring) print "Signed-By: " keyring
      print ""
    }'
  for file in "$apt"/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v codename="$codename" '
      function flush(   suites, n, i, keep) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          n = split(suitelist, suites, " ")
          for (i = 1; i <= n; i++)
            if (suites[i] == codename || suites[i] == codename "-updates")
              keep = keep (keep ? " " : "") suites[i]
          if (keep) {
            print "Types: deb-src"; print "URIs: " uris; print "Suites: " keep
            print "Components: " components
            if (keyring) print "Signed-By: " keyring
            print ""
          }
        }
        types = uris = suitelist = components = keyring = enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^[ \t]/ { next }  # the lines of a key written into the entry
      {
        name = tolower($1); sub(/:$/, "", name); $1 = ""; sub(/^ +/, "")
        if (name == "types") types = $0
        else if (name == "uris") uris = $0
        else if (name == "suites") suitelist = $0
        else if (name == "components") components = $0
        else if (name == "signed-by") keyring = $0
        else if (name == "enabled") enabled = tolower($0)
      }
      END { flush() }' "$file"
  done
}

# Installs the named packages that are missing and makes sure apt can fetch Debian's source
# packages, through a deb-src entry of our own derived from the machine's own entries (above);
# the Windows and the web builds build their libraries from those sources. Needs root for
# whatever it has to do.
prepare_source_builds() {
  local sources_list=/etc/apt/sources.list.d/kaleidoscope-sources.sources missing entries
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  entries="# Debian's source packages, for the libraries of the Windows and web builds
# (scripts/build-windows, scripts/build-web), from the archive this machine's apt uses.
$(debian_source_entries /etc/apt "$codename")"
  mapfile -t missing < <(missing_packages "$@")
  if ((${#missing[@]} == 0)) && [[ -f $sources_list && $(<"$sources_list") == "$entries" ]]; then
    return
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "Installing ${missing[*]} and the deb-src entry needs root." >&2
    exit 1
  fi
  if [[ $entries != *"Types: deb-src"* ]]; then
    echo "No entry of Debian's archive for $codename in /etc/apt to take its source packages from." >&2
    exit 1
  fi
  printf '%s\n' "$entries" >"$sources_list"
  apt-get update -qq
  if ((${#missing[@]})); then
    install_packages "${missing[@]}"
  fi
}

# Runs a command with what it says going to the end of a log file, not the terminal; a
# command that fails prints the end of the log and where it is, and gives its status.
#   logged <log> command...
logged() {
  local log=$1 status=0
  shift
  "$@" >>"$log" 2>&1 || status=$?
  if ((status)); then
    tail -n 20 "$log" >&2
    echo "$(basename "$0"): '$*' failed with $status; all it said is in $log" >&2
  fi
  return $status
}
