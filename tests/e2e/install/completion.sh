#!/usr/bin/env bash
# The completion of mkinst offers, at each place of a command line, what
# that place takes: a script (*.inst) or an image (*.img) and directories
# where the command reads one, any file where it reads or writes any, only
# directories where it wants one, INSTALL's options and their files behind
# `mkinst run SCRIPT`, and nothing where nothing can be completed.
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"

mkdir -p "$WORK/files/disk"
touch "$WORK/files/setup.inst" "$WORK/files/setup.img" "$WORK/files/notes.txt"

# The sorted words offered for "mkinst WORD...", the cursor on the last word.
offered() {
  (
    cd "$WORK/files"
    source "$SOURCE_DIR/tools/completion/mkinst.bash"
    COMP_WORDS=(mkinst "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _mkinst
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
  )
}

all_files="disk notes.txt setup.img setup.inst"
# command line (words split at blanks; a trailing | is the empty word) | offered
cases=(
  "co|compile"
  "compile |disk setup.inst"
  "compile -|--quiet -Werror -o"
  "compile -o |$all_files"
  "compile setup.inst -o |$all_files"
  "compile --quiet |disk setup.inst"
  "embed |disk setup.img"
  "embed setup.img -o |$all_files"
  "embed setup.img --engine |$all_files"
  "embed --e|--engine"
  "dump |$all_files"
  "list |$all_files"
  "list setup.arc |"
  "pack |$all_files"
  "pack --force setup.arc notes.txt |$all_files"
  "unpack |$all_files"
  "unpack setup.arc |disk"
  "verify setup.arc |$all_files"
  "run |disk setup.inst"
  "run --engine |$all_files"
  "run --quiet setup.inst --he|--headless --help"
  "run setup.inst --dump |$all_files"
  "run setup.inst --keys |"
  "run setup.inst --headless --keys-file |$all_files"
  "run setup.inst --drive |"
  "nosuch |"
)
registered=$(source "$SOURCE_DIR/tools/completion/mkinst.bash" && complete -p mkinst)
[[ $registered == "complete -F _mkinst mkinst" ]] || fail "the completion registers '$registered'"

failed=0
for entry in "${cases[@]}"; do
  line=${entry%%|*}
  want=${entry#*|}
  read -ra words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  got=$(offered "${words[@]}")
  if [[ $got != "$want" ]]; then
    echo "FAIL: 'mkinst $line' offers '$got', not '$want'"
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "the completion offers the right names at each of ${#cases[@]} places"
