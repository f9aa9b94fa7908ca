#!/usr/bin/env bash
# Vim itself reads the syntax files the build made: a *.inst file gets the
# filetype inst from ftdetect, and each part of a script line is in its
# group (an instruction, a number, a colour, a text, a variable in the text,
# a comment, a section label, a named value). Skipped without vim.
set -euo pipefail
build=$(cd "$1" && pwd)
command -v vim >/dev/null 2>&1 || { echo "vim is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' 'section welcome:' '  write 10 5 white blue "Hi $USERVAR1" # a note' '  wait_key key=ENTER' > t.inst
# line column group
expected='1 1 instSection
1 9 instLabel
2 3 instInstruction
2 9 instNumber
2 14 instColour
2 20 instColour
2 26 instText
2 30 instVariable
2 40 instComment
3 12 instName'
{
  echo 'filetype on'
  echo 'syntax on'
  echo 'edit t.inst'
  echo 'redir! > groups'
  echo 'echo &filetype'
  while read -r line column group; do
    echo "echo '$line $column ' . synIDattr(synID($line, $column, 1), 'name')"
  done <<<"$expected"
  echo 'redir END'
  echo 'qa!'
} > probe.vim
vim -N -u NONE -i NONE -es --cmd "set rtp^=$build/syntax/vim" -S probe.vim </dev/null || true
[[ -f groups ]] || { echo "FAIL: vim wrote nothing"; exit 1; }
got=$(sed '/^$/d' groups)
want=$(printf 'inst\n%s' "$expected")
if [[ $got != "$want" ]]; then
  echo "FAIL: vim's groups differ from the expected ones"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "PASS: vim gives each part of the script its group"
