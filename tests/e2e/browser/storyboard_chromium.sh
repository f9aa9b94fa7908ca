#!/usr/bin/env bash
# The storyboard of the demonstration in a real browser: `mkinst storyboard`
# runs build/INSTALL (the demonstration's image inside it) headless along
# the whole road, with its disk as A: and a scratch C:, and headless
# Chromium opens the index. The document Chromium built from it (--dump-dom)
# must show every screen the run waited at, in the order of the run: each
# screen's title row as its dump has it, and its caption with the key then
# pressed. Exits 77 when chromium is missing.
#   arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD_DIR=$(cd "${1:?build directory}" && pwd)
export LC_ALL=C.UTF-8

command -v chromium >/dev/null || { echo "SKIP: chromium is missing (Debian: apt-get install -y chromium)"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

demo=$BUILD_DIR/demo
[[ -f $demo/AUTOEXEC.BAT && -d $demo/disk ]] || fail "the demonstration's disk is not built ($demo)"
mkdir "$WORK/c"
cp "$demo/AUTOEXEC.BAT" "$WORK/c/"
# The road of scripts/pictures: the banner, the greeting, the parts, both
# paths as offered, the full installation, the completion and closing
# screens, the manual ended with ESC.
COMSPEC='C:\COMMAND.COM' "$BUILD_DIR/mkinst" storyboard "$BUILD_DIR/INSTALL" -o "$WORK/board" \
  --drive "A=$demo/disk" --drive "C=$WORK/c" --label "A=HARBOUR 1" --cwd 'A:\' \
  --keys 'x<Enter><Enter><Enter><Enter><Enter><Enter><Esc><Esc>' >"$WORK/storyboard.log" 2>&1 ||
  { cat "$WORK/storyboard.log"; fail "mkinst storyboard failed"; }

# A fresh profile; as root Chromium runs only without its sandbox.
sandbox=()
[[ $(id -u) -ne 0 ]] || sandbox=(--no-sandbox)
chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
  --disable-sync "${sandbox[@]}" --user-data-dir="$WORK/profile" --dump-dom "file://$WORK/board/index.html" \
  >"$WORK/dom.html" 2>"$WORK/chromium.log" || { cat "$WORK/chromium.log"; fail "chromium could not open the index"; }
grep -q '<ol class="board">' "$WORK/dom.html" || { cat "$WORK/chromium.log"; fail "chromium's document holds no storyboard"; }

# Text of the document's elements, tags taken out and entities read back.
text_of() { sed -e 's/<[^>]*>//g' -e 's/&nbsp;/\xc2\xa0/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g'; }
# The title row of each screen in the document (the row behind each
# screen's opening), and each caption, in the document's order.
awk '/<div class="screen">/ { take = 1; next } take && /<div class="row">/ { print; take = 0 }' "$WORK/dom.html" |
  text_of >"$WORK/shown-titles"
grep -o '<p class="caption">.*</p>' "$WORK/dom.html" | text_of >"$WORK/shown-captions" || true

# What the run's screens were: the first row of each dump, and its key.
: >"$WORK/titles"
: >"$WORK/keys"
count=0
for dump in "$WORK/board"/[0-9][0-9][0-9][0-9].dump; do
  count=$((count + 1))
  head -n 1 "$dump" >>"$WORK/titles"
  sed -n 's/^key //p; s/^ended \(.*\)$/the run ended here (status \1)/p' "$dump" >>"$WORK/keys"
done
((count >= 8)) || fail "the road waited at only $count screens"

diff "$WORK/titles" "$WORK/shown-titles" >"$WORK/titles.diff" ||
  { cat "$WORK/titles.diff"; fail "the title rows in Chromium's document are not those of the run's screens in order"; }
[[ $(wc -l <"$WORK/shown-captions") -eq $count ]] || fail "$(wc -l <"$WORK/shown-captions") captions for $count screens"
number=0
while IFS= read -r key && IFS= read -r caption <&3; do
  number=$((number + 1))
  [[ $caption == "$number "* && $caption == *"$key" ]] || fail "caption $number is \"$caption\", not one ending in \"$key\""
done <"$WORK/keys" 3<"$WORK/shown-captions"
grep -q 'Harbour Almanac 1.0  Installation' "$WORK/shown-titles" || fail "no screen of the installation is shown"
echo "Chromium shows the $count screens of the demonstration's road in order, each with its key:"
sed 's/^/  /' "$WORK/shown-captions"
