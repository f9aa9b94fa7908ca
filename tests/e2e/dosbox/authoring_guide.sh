#!/bin/bash
# docs/authoring.md works as written. Its sh blocks run in order in a
# scratch directory whose build/ holds links to this build's INSTALL, mkinst
# and release engine; the script it says to save is saved where it says;
# and every line of each output it shows (a text block right after an sh
# block) must be a line of what the commands printed (DOS line ends as a
# terminal shows them). Blocks marked
# "<!-- not run by tests/e2e/dosbox/authoring_guide.sh ... -->" (the build
# itself, and runs in a terminal) are left out; the keys the guide records
# in a terminal are given beforehand, as --record writes them.
# Usage: authoring_guide.sh BUILD_DIR SOURCE_DIR. Exits 77 when dosbox is
# not installed (the guide's last step runs it). Needs no terminal and no
# key; every block is bounded by a timeout.
set -u

BUILD_DIR=$(cd "${1:-build}" && pwd)
SOURCE_DIR=$(cd "${2:-.}" && pwd)
GUIDE="$SOURCE_DIR/docs/authoring.md"
LIMIT_SECONDS=120

command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }

fail() {
  echo "FAIL: $*"
  exit 1
}
[ -f "$GUIDE" ] || fail "$GUIDE is missing"
for program in INSTALL mkinst dump_html release/INSTALL; do
  [ -x "$BUILD_DIR/$program" ] || fail "$BUILD_DIR/$program is missing"
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/run/build/release" "$WORK/steps" "$WORK/home"
ln -s "$BUILD_DIR/INSTALL" "$WORK/run/build/INSTALL"
ln -s "$BUILD_DIR/mkinst" "$WORK/run/build/mkinst"
ln -s "$BUILD_DIR/dump_html" "$WORK/run/build/dump_html"
ln -s "$BUILD_DIR/release/INSTALL" "$WORK/run/build/release/INSTALL"
mkdir -p "$WORK/run/build/lantern"
printf 'x<Enter>\n<Enter>\n<Enter>\n<Enter>\n<Esc>\n' >"$WORK/run/build/lantern/keys.txt"

# One file a step, in the guide's order: NN.sh to run, NN.expect for the
# output shown after it.
awk -v dir="$WORK/steps" '
  function next_step(kind) { ++n; return sprintf("%s/%02d.%s", dir, n, kind) }
  /^```sh$/ {
    if (previous ~ /^<!-- not run by/) { skipping = 1 } else { file = next_step("sh"); ran = 1 }
    inside = 1; previous = $0; next
  }
  /^```text$/ {
    if (lastText ~ /^Save this as `build\/lantern\/lantern\.inst`:$/) {
      file = next_step("sh"); print "cat > build/lantern/lantern.inst <<'\''GUIDE_SCRIPT'\''" > file; saving = 1
    } else if (afterRun) {
      file = sprintf("%s/%02d.expect", dir, n)
    } else {
      file = ""
    }
    inside = 1; previous = $0; next
  }
  /^```$/ && inside {
    if (saving) print "GUIDE_SCRIPT" > file
    afterRun = ran && !skipping
    inside = 0; skipping = 0; saving = 0; ran = 0; file = ""; previous = $0; next
  }
  inside { if (file != "" && !skipping) print > file; previous = $0; next }
  /[^ ]/ { lastText = $0; if (!($0 ~ /^<!--/)) afterRun = 0 }
  { previous = $0 }
' "$GUIDE"

ls "$WORK/steps"/*.sh >/dev/null 2>&1 || fail "no sh blocks found in $GUIDE"
grep -q 'GUIDE_SCRIPT' "$WORK"/steps/*.sh || fail "the guide no longer says where to save its script"

cd "$WORK/run" || fail "no scratch directory"
for step in "$WORK"/steps/*.sh; do
  echo "---- $(basename "$step")"
  HOME="$WORK/home" timeout -k 5 "$LIMIT_SECONDS" bash "$step" </dev/null >"${step%.sh}.raw" 2>&1
  echo "status $?"
  # As a terminal shows it: the CR of a DOS line end is not part of the line.
  tr -d '\r' <"${step%.sh}.raw" | tee "${step%.sh}.out"
done >"$WORK/all.out"

missing=0
for expect in "$WORK"/steps/*.expect; do
  [ -f "$expect" ] || continue
  out="${expect%.expect}.out"
  while IFS= read -r line; do
    grep -qxF -- "$line" "$out" && continue
    echo "the guide shows a line that step $(basename "${expect%.expect}") did not print: $line"
    missing=1
  done <"$expect"
done
if ((missing)); then
  cat "$WORK/all.out"
  fail "docs/authoring.md no longer matches what its commands print"
fi
echo "PASS: $(ls "$WORK"/steps/*.sh | wc -l) steps of docs/authoring.md ran, $(cat "$WORK"/steps/*.expect | wc -l) lines it shows were printed"
