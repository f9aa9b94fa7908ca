#!/bin/bash
# The document viewer on a real terminal: PgDn, PgUp and the arrows page
# through a three-page document, F4 searches it (a page of results, then
# ESC), F8 prints it to LPT2 mapped to a file, and ESC ends the run.
source "$(dirname "$0")/common.bash" "$@"

MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || { echo "FAIL: $MKINST is missing"; exit 1; }
cat >"$WORK/viewer.inst" <<'INST'
.header "Viewer keys"
  clear
  viewer_colours white blue
  prompt_colours black cyan
  view "C:\DOC.TXT"
  end
INST
"$MKINST" compile "$WORK/viewer.inst" -o "$WORK/viewer.img" || fail "the viewer script does not compile"
python3 - "$WORK" <<'PY'
import sys
lines = [b"Line %d of the document" % n for n in range(1, 73)]
lines[29] += b" holds the needle"
open(sys.argv[1] + "/DOC.TXT", "wb").write(b"".join(line + b"\r\n" for line in lines))
open(sys.argv[1] + "/expected.out", "wb").write(b"".join(line + b"\r\n" for line in lines) + b"\x0c\r\n")
PY
start_shell 80 25

# Waits for the page counter and checks the first row of the page.
expect_page() {
  wait_for "$1/3" || fail "the counter never showed $1/3"
  pane_line 25 | grep -qF "$1/3" || fail "row 25 does not end in $1/3: $(pane_line 25)"
  pane_line 1 | grep -qE "^Line $2 of the document" || fail "page $1 starts with '$(pane_line 1)', expected line $2"
}

run_install --image viewer.img --drive "C=$WORK" --device "LPT2=$WORK/lpt2.out"
tm send-keys -t "$PANE" Enter  # the banner
expect_page 1 1
pane_line 25 | grep -qF "Press: PgDn - next page" || fail "no key help for the first page: $(pane_line 25)"
pane_line_coloured 1 | grep -qF $'\e[97m\e[44mLine 1' || fail "rows are not white on blue: $(pane_line_coloured 1 | cat -v)"

tm send-keys -t "$PANE" NPage
expect_page 2 25
pane_line 25 | grep -qF "Press: PgUp/PgDn" || fail "no key help for a middle page: $(pane_line 25)"
tm send-keys -t "$PANE" PPage
expect_page 1 1
tm send-keys -t "$PANE" Down
expect_page 2 25
tm send-keys -t "$PANE" Down
expect_page 3 49
pane_line 25 | grep -qF "Press: PgUp - previous page" || fail "no key help for the last page: $(pane_line 25)"
tm send-keys -t "$PANE" Up
expect_page 2 25

# F4: the search field, one page of results (line 30 on page 2), ESC.
tm send-keys -t "$PANE" F4
wait_for "Enter text to search for:" || fail "F4 showed no search prompt"
tm send-keys -t "$PANE" -l needle
tm send-keys -t "$PANE" Enter
wait_for "Press a key to continue display of search results" || fail "the search never stopped on its page"
pane_line 1 | grep -qE "^Line 25 of" || fail "the page of results is not page 2: $(pane_line 1)"
pane_line 6 | grep -qF "Line 30 of the document holds the needle" || fail "row 6 is '$(pane_line 6)'"
tm send-keys -t "$PANE" Escape
wait_gone "Press a key to continue" || fail "ESC did not end the search"
expect_page 2 25

# F8: the port prompt, B for LPT2, the whole document in the file.
tm send-keys -t "$PANE" F8
wait_for "Please select a printer port" || fail "F8 showed no port prompt"
tm send-keys -t "$PANE" b
wait_file "$WORK/lpt2.out" || fail "nothing reached LPT2"
expect_page 2 25
sleep 0.2
cmp -s "$WORK/lpt2.out" "$WORK/expected.out" || fail "LPT2 did not get the document with CR LF and a form feed"

tm send-keys -t "$PANE" Escape
expect_status 0
echo "PASS"
