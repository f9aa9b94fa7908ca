#!/usr/bin/env bash
# Both manual pages render with man-db without a single warning from groff
# (an unknown macro, a bad escape, a line that cannot be set).
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"
command -v man >/dev/null 2>&1 || { echo "man (man-db) is not installed: skipped"; exit 77; }

for page in INSTALL.1 mkinst.1; do
  source_page=$SOURCE_DIR/docs/man/$page
  MANWIDTH=80 man --warnings -l "$source_page" >"$WORK/page.txt" 2>"$WORK/warnings.txt" ||
    fail "man -l docs/man/$page failed: $(cat "$WORK/warnings.txt")"
  [[ ! -s $WORK/warnings.txt ]] || { cat "$WORK/warnings.txt"; fail "docs/man/$page renders with the warnings above"; }
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$section" "$WORK/page.txt" || fail "docs/man/$page has no section $section"
  done
  echo "docs/man/$page renders without a warning"
done
