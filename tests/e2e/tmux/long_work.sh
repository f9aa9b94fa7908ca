#!/bin/bash
# Long work on a real terminal: while a large member that packs badly is
# extracted, and while a large file is copied, the status field shows the
# name of the file being written (the change made just before the work is
# not held back until the work is done). Then the same runs are ended in the
# middle, by Ctrl-C from the terminal and by SIGTERM and SIGINT from
# outside: the half-written file is gone, standard error says so, and no
# file left on C: differs from its source. Disk use: at most about 1 GB
# at a time (a 200 MB member's archive of about 300 MB and the member; later
# a 512 MB file and its copy), all removed at the end.
source "$(dirname "$0")/common.bash" "$@"

MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || fail "$MKINST is missing"
MEMBER_BYTES=$((200 * 1024 * 1024))
free_kib=$(df -Pk "$WORK" | awk 'NR == 2 { print $4 }')
if [ "${free_kib:-0}" -lt $((1536 * 1024)) ]; then
  echo "only ${free_kib:-0} KiB free beside $WORK, and this test needs about 1.5 GB: skipped"
  exit 77
fi
COPY_BYTES=$((512 * 1024 * 1024))

mkdir -p "$WORK/a" "$WORK/c" "$WORK/src"
head -c "$MEMBER_BYTES" /dev/urandom > "$WORK/src/BIG.DAT" || fail "cannot make the member"
"$MKINST" pack "$WORK/a/BIG.ARC" "$WORK/src/BIG.DAT" > /dev/null || fail "cannot pack the archive"
MEMBER_SUM=$(sha256sum < "$WORK/src/BIG.DAT")
rm -f "$WORK/src/BIG.DAT"  # its size and sum are enough to compare with

# One script for each kind of work: the name goes into the status field on
# row 5 just before the file is created.
for kind in extract copy; do
  cat > "$WORK/$kind.inst" <<EOF
start:
  title white blue "Big Setup"
  write 2 5 white black "Now writing:"
  batch
    directory "C:\\DEST"
    status_field 16 5 yellow black
    $kind "A:\\BIG.ARC"
  end_batch
  end
EOF
  "$MKINST" compile "$WORK/$kind.inst" -o "$WORK/$kind.img" --quiet 2> /dev/null || fail "cannot compile $kind"
done

start_shell 80 30
shell_pid=$(tm display -p -t "$PANE" '#{pane_pid}')

size_of() { stat -c %s "$1" 2> /dev/null || echo 0; }

# Every file on C: is whole: the member as packed, the copy as its source.
expect_c_whole() {
  local tag=$1 file
  while IFS= read -r file; do
    case ${file##*/} in
      BIG.DAT)
        [ "$(size_of "$file")" = "$MEMBER_BYTES" ] && [ "$(sha256sum < "$file")" = "$MEMBER_SUM" ] ||
          fail "$tag: $file differs from the member"
        ;;
      BIG.ARC) cmp -s "$file" "$WORK/a/BIG.ARC" || fail "$tag: $file differs from its source" ;;
      *) fail "$tag: $file was not installed by the script" ;;
    esac
  done < <(find "$WORK/c" -type f)
}

# The run is held (SIGSTOP) and let go in short slices (SIGCONT), so that
# the captures fall inside the writing however busy the machine is. It runs
# in a subshell, which does not take the terminal back when it stops.
advance() {  # advance [SECONDS]: lets the held run go on for about that long, or a moment
  kill -CONT "$install_pid"
  [ -z "${1:-}" ] || sleep "$1"
  kill -STOP "$install_pid"
}

# Runs the kind of work, captures the screen three times while the file is
# being written (each must show its name in the status field), then ends
# the run with HOW (ctrl-c, TERM or INT) while the file is still being
# written. (That a run to its end says nothing is checked headless.)
run_case() {
  local kind=$1 name=$2 full=$3 how=$4 tag="$1/$4"
  local out="$WORK/c/DEST/$name" i size sub row expected
  rm -rf "$WORK/c/DEST" "$WORK/err" "$WORK/status"
  type_line "( '$INSTALL' --image '$WORK/$kind.img' --drive 'A=$WORK/a' --drive 'C=$WORK/c' --keys x \
2> '$WORK/err'; echo \$? > '$WORK/status' )"
  install_pid=""
  for i in $(seq 500); do
    sub=$(pgrep -P "$shell_pid" | head -1)
    [ -n "$sub" ] && install_pid=$(pgrep -P "$sub" -x INSTALL)
    [ -n "$install_pid" ] && break
    sleep 0.01
  done
  [ -n "$install_pid" ] || fail "$tag: cannot find INSTALL's process"
  kill -STOP "$install_pid"
  for i in $(seq 20000); do
    size=$(size_of "$out")
    [ "$size" -gt 0 ] && break
    advance
  done
  [ "$size" -gt 0 ] || fail "$tag: $name is never written"
  # The name was written just before the file was made: the run goes on
  # for more than the present interval (30 ms), in which it must show it.
  advance 0.04
  local before=0
  for i in 1 2 3; do
    # On until more of the file is written: each capture at another point.
    for _ in $(seq 20000); do
      advance
      size=$(size_of "$out")
      [ "$size" -gt "$before" ] && break
    done
    before=$size
    sleep 0.1
    row=$(pane_line 5)
    [ "$size" -lt "$full" ] || fail "$tag: $name was written whole before capture $i (row 5: '$row')"
    [[ $row == *"Now writing:  $name"* ]] || fail "$tag: capture $i at $size bytes shows row 5 as '$row'"
    echo "$tag: capture $i at $size of $full bytes, row 5: '$(echo $row)'"
  done
  case $how in
    ctrl-c) tm send-keys -t "$PANE" C-c ;;
    TERM | INT) kill -s "$how" "$install_pid" ;;
  esac
  kill -CONT "$install_pid"
  if [ "$how" = TERM ]; then expect_status 143; else expect_status 255; fi
  case $how in
    ctrl-c | INT) expected="INSTALL: interrupted by Ctrl-C at the screen titled \"Big Setup\"; ending with status 255" ;;
    TERM) expected="INSTALL: ended by signal 15 (SIGTERM) at the screen titled \"Big Setup\"; ending with status 143" ;;
  esac
  expected+=$'\n'"INSTALL: by then this run had made 1 directory (C:\\DEST); removed the half-written"
  expected+=" C:\\DEST\\$name; the installation is incomplete."
  [ "$(cat "$WORK/err")" = "$expected" ] || fail "$tag: standard error is '$(cat "$WORK/err")'"
  [ ! -e "$out" ] || fail "$tag: the half-written $name is left ($(size_of "$out") bytes)"
  expect_c_whole "$tag"
  type_line "clear"
  wait_for "READY\$" || fail "$tag: the shell did not come back"
}

for how in ctrl-c TERM INT; do run_case extract BIG.DAT "$MEMBER_BYTES" "$how"; done
# The copy's source: a file of its own, so that the archive can go first
# and the disk use stays down.
rm -f "$WORK/a/BIG.ARC"
head -c "$COPY_BYTES" /dev/urandom > "$WORK/a/BIG.ARC" || fail "cannot make the copy's source"
for how in ctrl-c TERM INT; do run_case copy BIG.ARC "$COPY_BYTES" "$how"; done

echo "PASS"
