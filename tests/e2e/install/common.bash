# Shared by the installation tests (sourced, not run): the build and source
# trees, a scratch directory removed at the end, and the check that an
# installed tree works on its own.
# Usage in a test: source "$(dirname "$0")/common.bash" "$@"
#   arguments: BUILD_DIR SOURCE_DIR CMAKE_COMMAND

BUILD_DIR=$(cd "${1:?build directory}" && pwd)
SOURCE_DIR=$(cd "${2:?source directory}" && pwd)
CMAKE=${3:-cmake}
PACKAGE=install-engine
export LC_ALL=C

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Installs the build into PREFIX below DESTDIR ("" for none).
install_tree() {
  local destdir=$1 prefix=$2
  DESTDIR=$destdir "$CMAKE" --install "$BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install --prefix $prefix (DESTDIR '$destdir') failed"; }
}

# The files an installed tree must hold, relative to its prefix.
INSTALLED_FILES=(
  bin/mkinst
  lib/$PACKAGE/INSTALL
  share/man/man1/INSTALL.1.gz
  share/man/man1/mkinst.1.gz
  share/bash-completion/completions/mkinst
  share/doc/$PACKAGE/README.md
  share/doc/$PACKAGE/docs/authoring.md
  share/doc/$PACKAGE/docs/script-language.md
  share/doc/$PACKAGE/examples/hello.inst
  share/vim/vimfiles/syntax/inst.vim
  share/vim/vimfiles/ftdetect/inst.vim
  share/$PACKAGE/inst.tmLanguage.json
)

# The tree under ROOT (the prefix as seen from here) holds every file of
# INSTALLED_FILES, and of the programs only mkinst is a command.
check_layout() {
  local root=$1 file
  for file in "${INSTALLED_FILES[@]}"; do
    [[ -f $root/$file ]] || fail "$file is not installed (looked in $root)"
  done
  [[ -x $root/bin/mkinst && -x $root/lib/$PACKAGE/INSTALL ]] || fail "mkinst or INSTALL is installed without execute permission"
  local commands
  commands=$(ls "$root/bin")
  [[ $commands == mkinst ]] || fail "bin/ holds '$commands', not mkinst alone (INSTALL belongs in lib/$PACKAGE/)"
}

# Line N of a dump file.
dump_line() { sed -n "${2}p" "$1"; }

# The installed mkinst under ROOT, with no engine named, compiles the
# installed hello.inst, embeds it into a copy of the installed engine and
# runs it; the made INSTALL runs headless as the script says.
check_installed_tools() {
  local root=$1 mkinst=$1/bin/mkinst engine=$1/lib/$PACKAGE/INSTALL
  local script=$1/share/doc/$PACKAGE/examples/hello.inst out=$WORK/try
  rm -rf "$out" && mkdir -p "$out"

  [[ $("$mkinst" --version) == "mkinst 1.0" ]] || fail "the installed mkinst --version says '$("$mkinst" --version)'"
  "$mkinst" compile "$script" -o "$out/hello.img" --quiet -Werror || fail "the installed mkinst cannot compile $script"
  "$mkinst" embed "$out/hello.img" -o "$out/disk/INSTALL" ||
    fail "the installed mkinst embed found no engine of its own"
  # The installer is the installed engine with only its image changed.
  [[ $(stat -c %s "$out/disk/INSTALL") == $(stat -c %s "$engine") ]] ||
    fail "the made INSTALL is not the size of the installed engine $engine"
  local changed
  changed=$({ cmp -l "$engine" "$out/disk/INSTALL" || true; } | wc -l)
  ((changed > 0 && changed <= 18140)) ||
    fail "the made INSTALL differs from the installed engine in $changed bytes (an image is 18,140)"
  "$mkinst" dump "$out/disk/INSTALL" -o "$out/back.inst" && "$mkinst" compile "$out/back.inst" -o "$out/back.img" --quiet &&
    cmp -s "$out/back.img" "$out/hello.img" || fail "the made INSTALL does not carry hello.inst's image"

  # keys fed | exit status | milliseconds slept (ENTER pauses 2 s, ESC ends at once)
  local cases=(
    "<Enter><Enter>|0|2000"
    "<Enter><Esc>|0|0"
    "<Enter>|3|0"
  )
  local entry keys status slept got
  for entry in "${cases[@]}"; do
    IFS='|' read -r keys status slept <<<"$entry"
    got=0
    "$out/disk/INSTALL" --headless --keys "$keys" --dump "$out/screen.txt" 2>/dev/null || got=$?
    [[ $got == "$status" ]] || fail "the made INSTALL with keys $keys ended with $got, not $status"
    [[ $(dump_line "$out/screen.txt" 5) == "         Hello"* ]] ||
      fail "with keys $keys the dump's row 5 is '$(dump_line "$out/screen.txt" 5)', not Hello at column 10"
    grep -qx "slept $slept" "$out/screen.txt" || fail "with keys $keys the dump does not say 'slept $slept'"
    grep -qx "exit $status" "$out/screen.txt" || fail "with keys $keys the dump does not say 'exit $status'"
  done

  got=0
  "$mkinst" run --quiet "$script" --headless --keys '<Enter><Enter>' --dump "$out/run.txt" || got=$?
  [[ $got == 0 ]] || fail "the installed mkinst run ended with $got (did it find the installed engine?)"
  [[ $(dump_line "$out/run.txt" 5) == "         Hello"* ]] && grep -qx "slept 2000" "$out/run.txt" ||
    fail "the installed mkinst run did not run hello.inst to its end"
}
