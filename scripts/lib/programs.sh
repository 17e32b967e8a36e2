# Sourced by the scripts: the programs, in the order of programs/list, into the array programs.
mapfile -t programs < <(sed -e '/^#/d' -e '/^[[:space:]]*$/d' "$root/programs/list")
