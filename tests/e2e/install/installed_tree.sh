#!/usr/bin/env bash
# `cmake --install` into a DESTDIR with prefix /usr (as a package is made)
# and into a prefix of its own: the tree has its files in the places Debian
# uses, the manual pages and the completion are the sources' own, and the
# installed mkinst makes and runs an installer with the installed engine.
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"

# DESTDIR | prefix | where the prefix is seen from here
cases=(
  "$WORK/dest|/usr|$WORK/dest/usr"
  "|$WORK/opt/tools|$WORK/opt/tools"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r destdir prefix root <<<"$entry"
  install_tree "$destdir" "$prefix"
  check_layout "$root"
  for page in INSTALL.1 mkinst.1; do
    gzip -dc "$root/share/man/man1/$page.gz" | cmp -s - "$SOURCE_DIR/docs/man/$page" ||
      fail "share/man/man1/$page.gz is not docs/man/$page compressed"
  done
  cmp -s "$root/share/bash-completion/completions/mkinst" "$SOURCE_DIR/tools/completion/mkinst.bash" ||
    fail "the installed completion is not tools/completion/mkinst.bash"
  for syntax in vim/vimfiles/syntax/inst.vim:vim/syntax/inst.vim vim/vimfiles/ftdetect/inst.vim:vim/ftdetect/inst.vim \
    "$PACKAGE/inst.tmLanguage.json:inst.tmLanguage.json"; do
    cmp -s "$root/share/${syntax%%:*}" "$BUILD_DIR/syntax/${syntax#*:}" ||
      fail "share/${syntax%%:*} is not the syntax file the build made (build/syntax/${syntax#*:})"
  done
  check_installed_tools "$root"
  echo "installed under prefix $prefix${destdir:+ in DESTDIR $destdir}: the tools work from there"
done
