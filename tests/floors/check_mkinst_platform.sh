#!/usr/bin/env bash
# What mkinst takes of platform/: the README says two files, cp437.cpp
# (the code page 437 and UTF-8 coder) and dos/names.cpp (the DOS 8.3 name
# forms), and the constants of key_codes.h. Fails, naming the symbol and
# its file, for any other platform/ function linked into mkinst.
# Arguments: the mkinst program, then the object files of install_platform
# (separated by ";", as CMake lists them). Skips (77) when the objects show
# no symbols to nm (link-time-optimised objects).
set -euo pipefail
mkinst=$1
IFS=';' read -r -a objects <<<"$2"
allowed=(platform/cp437.cpp.o platform/dos/names.cpp.o)

declare -A home
for object in "${objects[@]}"; do
  while IFS= read -r symbol; do
    home[$symbol]=$object
  done < <(nm --defined-only --extern-only "$object" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}')
done
if (( ${#home[@]} == 0 )); then
  echo "no symbols in the platform objects (link-time optimised?): nothing to check"
  exit 77
fi

failures=0
taken=0
while IFS= read -r symbol; do
  object=${home[$symbol]:-}
  [[ -n $object ]] || continue
  taken=$((taken + 1))
  ok=0
  for file in "${allowed[@]}"; do [[ $object == */"$file" ]] && ok=1; done
  if (( ! ok )); then
    echo "mkinst takes $(c++filt "$symbol") from ${object##*/install_platform.dir/}"
    failures=$((failures + 1))
  fi
done < <(nm --defined-only --extern-only "$mkinst" | awk '$2 ~ /^[TDBR]$/ {print $3}')
if (( failures )); then
  echo "$failures platform/ symbol(s) in mkinst beyond cp437.cpp and dos/names.cpp (see the README)"
  exit 1
fi
echo "mkinst: of platform/ only cp437.cpp and dos/names.cpp ($taken symbols)"
