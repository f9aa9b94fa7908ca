#!/usr/bin/env bash
# The floors of the house: each folder includes only itself and the folders
# below it. Fails, naming file and line, for every project include that
# climbs a floor (or reaches sideways between actions/ and viewer/).
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root"

declare -A allowed=(
  [base]="base"
  [platform]="base platform"
  [codec]="base platform codec"
  [format]="base format"
  [console]="base platform console"
  [actions]="base platform codec console actions"
  [viewer]="base platform console viewer"
  [engine]="base platform codec format console actions viewer engine"
  [tools]="base platform codec format tools"
)

failures=0
for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
    top=${target%%/*}
    [[ $target == */* ]] || continue
    ok=0
    for a in ${allowed[$folder]}; do [[ $top == "$a" ]] && ok=1; done
    if (( ! ok )); then
      echo "$file:$line: $folder/ must not include $target"
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^\s*#\s*include\s+"' --include='*.h' --include='*.cpp' "$folder" || true)
done
if (( failures )); then
  echo "$failures include(s) climb a floor"
  exit 1
fi
echo "floors: every include stays on its floor or below"
