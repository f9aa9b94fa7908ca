#!/usr/bin/env bash
# The README's two commands share build/: scripts/demo and scripts/test must
# configure it with the same options, or the second rebuilds everything.
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
demo=$(grep -E '^ *cmake -S \. -B build ' "$root/scripts/demo" | sed 's/^ *//')
tests=$(grep -E '^ *cmake -S \. -B build ' "$root/scripts/test" | sed 's/^ *//')
if [[ -z $demo || $demo != "$tests" ]]; then
  echo "scripts/demo and scripts/test configure build/ differently:"
  echo "  demo: $demo"
  echo "  test: $tests"
  exit 1
fi
echo "scripts/demo and scripts/test configure build/ alike"
