#!/usr/bin/env bash
# The tests follow the house: tests/FLOOR/FILE_test.cpp tests FLOOR/FILE
# (.h or .cpp), and tests/FLOOR/FILE_SIDE_test.cpp one side of it (the
# start-up edit's faults: actions/startup_edit_fault_test.cpp); a test
# across the files of a floor begins with the floor's name (actions/
# action_failures_test.cpp); tests/docs/NAME_test.cpp tests docs/NAME.md.
# Fails, naming the file, for a test file that names no file of its floor
# and for one left flat in tests/ or in a folder that is no floor.
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root"

floors="base platform codec format console actions viewer engine tools"
failures=0
fail() {
  echo "$1: $2"
  failures=$((failures + 1))
}

names_a_file() {  # names_a_file FOLDER NAME: FOLDER/NAME.* or a prefix of NAME at an underscore
  local folder=$1 name=$2
  while :; do
    compgen -G "$folder/$name.h" >/dev/null || compgen -G "$folder/$name.cpp" >/dev/null && return 0
    [[ $name == *_* ]] || return 1
    name=${name%_*}
  done
}

while IFS= read -r test; do
  relative=${test#tests/}
  folder=${relative%/*}
  name=${relative##*/}
  name=${name%_test.cpp}
  floor=${folder%%/*}
  if [[ $relative != */* ]]; then
    fail "$test" "a test file belongs in the folder of the floor it tests"
  elif [[ $floor == e2e ]]; then
    [[ $folder == e2e/headless ]] || fail "$test" "GoogleTest roads belong in tests/e2e/headless/"
  elif [[ $floor == docs ]]; then
    [[ -f docs/${name//_/-}.md ]] || fail "$test" "docs/${name//_/-}.md is not there"
  elif [[ " $floors " != *" $floor "* ]]; then
    fail "$test" "tests/$floor/ is no floor"
  elif ! names_a_file "$folder" "$name" && [[ $name != "${floor%s}"_* ]]; then
    fail "$test" "names no file of $folder/"
  fi
done < <(find tests -name '*_test.cpp' -not -path 'tests/support/*' | sort)
if (( failures )); then
  echo "$failures test file(s) out of place"
  exit 1
fi
echo "tests: every test file names the file it tests"
