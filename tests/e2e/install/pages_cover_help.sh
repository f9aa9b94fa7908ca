#!/usr/bin/env bash
# What the programs' --help lists, the manual pages and the completion of
# mkinst say alike: every option of `INSTALL --help` has its item under
# OPTIONS in INSTALL.1 and is completed behind `mkinst run SCRIPT`; every
# command of `mkinst --help` has its item under COMMANDS in mkinst.1 and is
# completed as the first word; every option of a command's usage line has
# its item in that command's entry and is completed behind the command. And
# neither page nor completion keeps a name that --help no longer lists.
# Each thing missing is named with the file to add it to.
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"

INSTALL_PAGE=docs/man/INSTALL.1
MKINST_PAGE=docs/man/mkinst.1
COMPLETION=tools/completion/mkinst.bash
# Words of mkinst itself rather than of a command: listed by the page and
# completed, but not as commands of --help.
MKINST_OWN_WORDS="help --help -h --version"

missing=()
miss() { missing+=("$*"); }

# The words the completion offers for the command line "mkinst WORD...",
# the cursor on the last (empty) word or on the partial word given.
completions() {
  (
    cd "$WORK"
    source "$SOURCE_DIR/$COMPLETION"
    COMP_WORDS=(mkinst "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _mkinst
    printf '%s\n' "${COMPREPLY[@]}"
  )
}
# The names of section $2 (with parent $3, "" for the page's level) of page $1.
page_items() { awk -f "$(dirname "$0")/roff_items.awk" "$SOURCE_DIR/$1" | awk -F'\t' -v s="$2" -v p="$3" '$1 == s && $2 == p { print $3 }'; }
has() { grep -qxF -- "$2" <<<"$1"; }

# INSTALL: its options.
install_help=$("$BUILD_DIR/release/INSTALL" --help)
install_options=$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$install_help" | sort -u)
[[ -n $install_options ]] || fail "INSTALL --help lists no option"
page_options=$(page_items "$INSTALL_PAGE" OPTIONS "")
completed_options=$(completions run x.inst --)
for option in $install_options; do
  has "$page_options" "$option" || miss "INSTALL --help lists $option: $INSTALL_PAGE has no .TP item for it under OPTIONS"
  has "$completed_options" "$option" ||
    miss "INSTALL --help lists $option: $COMPLETION does not offer it behind 'mkinst run SCRIPT' (_mkinst_engine_options)"
done
for option in $page_options; do
  has "$install_options" "$option" || miss "$INSTALL_PAGE has an item for $option under OPTIONS, which INSTALL --help does not list"
done
for option in $completed_options; do
  has "$install_options" "$option" || miss "$COMPLETION offers $option behind 'mkinst run SCRIPT', which INSTALL --help does not list"
done

# mkinst: its commands and each command's options.
usages=$("$BUILD_DIR/mkinst" --help | sed -n 's/^  mkinst \([^ ]*\)\(.*\)$/\1\t\2/p')
[[ -n $usages ]] || fail "mkinst --help lists no command"
page_commands=$(page_items "$MKINST_PAGE" COMMANDS "")
completed_commands=$(completions "")
commands=$(cut -f1 <<<"$usages")
while IFS=$'\t' read -r command usage; do
  has "$page_commands" "$command" || miss "mkinst --help lists the command $command: $MKINST_PAGE has no .TP item for it under COMMANDS"
  has "$completed_commands" "$command" ||
    miss "mkinst --help lists the command $command: $COMPLETION does not offer it as the first word (_mkinst_commands)"
  options=$(sed 's/^/ /' <<<"$usage" | grep -oE -- '[[ |]-{1,2}[A-Za-z][A-Za-z0-9-]*' | cut -c2- | sort -u || true)
  page_options=$(page_items "$MKINST_PAGE" COMMANDS "$command")
  completed=$(completions "$command" -)
  for option in $options; do
    has "$page_options" "$option" ||
      miss "mkinst --help lists $option for $command: $MKINST_PAGE has no .TP item for it in the entry of $command (between .RS and .RE)"
    has "$completed" "$option" ||
      miss "mkinst --help lists $option for $command: $COMPLETION does not offer it behind 'mkinst $command' (_mkinst_options[$command])"
  done
  for option in $page_options; do
    has "$options" "$option" || miss "$MKINST_PAGE has an item for $option in the entry of $command, which mkinst --help does not list for it"
  done
  for option in $completed; do
    has "$options" "$option" || miss "$COMPLETION offers $option behind 'mkinst $command', which mkinst --help does not list for it"
  done
done <<<"$usages"
for word in $page_commands; do
  has "$commands" "$word" || [[ " $MKINST_OWN_WORDS " == *" $word "* ]] ||
    miss "$MKINST_PAGE has an item for the command $word, which mkinst --help does not list"
done
for word in $completed_commands; do
  has "$commands" "$word" || [[ " $MKINST_OWN_WORDS " == *" $word "* ]] ||
    miss "$COMPLETION offers the command $word, which mkinst --help does not list"
done

if ((${#missing[@]})); then
  printf 'FAIL: %s\n' "${missing[@]}"
  exit 1
fi
echo "INSTALL.1, mkinst.1 and the completion cover every command and option that --help lists:"
echo "  INSTALL: $(wc -w <<<"$install_options") options; mkinst: $(wc -l <<<"$usages") commands"
