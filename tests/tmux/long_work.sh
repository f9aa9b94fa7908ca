#!/bin/bash
# Long work on a real terminal: while a large member that packs badly is
# extracted, and while a large file is copied, the status field shows the
# name of the file being written (the change made just before the work is
# not held back until the work is done). Then the same runs are ended in the
# middle, by Ctrl-C from the terminal and by SIGTERM and SIGINT from
# outside: the half-written file is gone, standard error says so, and no
# file left on C: differs from its source. Disk use: at most 1.3 GB at a
# time (a 200 MB member's archive of about 300 MB and the member; later a
# 640 MB file and its copy), all removed at the end.
source "$(dirname "$0")/common.bash" "$@"

MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || fail "$MKINST is missing"
MEMBER_BYTES=$((200 * 1024 * 1024))
COPY_BYTES=$((640 * 1024 * 1024))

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

# Runs the kind of work, captures the screen three times while the file is
# being written (each must show its name in the status field), then ends
# the run with HOW (ctrl-c, TERM or INT) while the file is still being
# written. (That a run to its end says nothing is checked headless.)
run_case() {
  local kind=$1 name=$2 full=$3 how=$4 tag="$1/$4"
  rm -rf "$WORK/c/DEST" "$WORK/err"
  run_install --image "$kind.img" --drive "A=$WORK/a" --drive "C=$WORK/c" --keys x "2> '$WORK/err'"
  local out="$WORK/c/DEST/$name" i size
  for i in $(seq 500); do
    size=$(size_of "$out")
    [ "$size" -gt 0 ] && break
    sleep 0.01
  done
  [ "$size" -gt 0 ] || fail "$tag: $name is never written"
  # The present interval (30 ms) after the name was written, with room.
  sleep 0.05
  local row
  for i in 1 2 3; do
    row=$(pane_line 5)
    size=$(size_of "$out")
    [ "$size" -lt "$full" ] || fail "$tag: $name was written whole before capture $i (row 5: '$row')"
    [[ $row == *"Now writing:  $name"* ]] || fail "$tag: capture $i at $size bytes shows row 5 as '$row'"
    echo "$tag: capture $i at $size of $full bytes, row 5: '$(echo $row)'"
  done
  local install_pid
  install_pid=$(pgrep -P "$shell_pid" -x INSTALL)
  case $how in
    ctrl-c)
      tm send-keys -t "$PANE" C-c
      expect_status 255
      ;;
    TERM | INT)
      [ -n "$install_pid" ] || fail "$tag: cannot find INSTALL's process"
      kill -s "$how" "$install_pid"
      if [ "$how" = TERM ]; then expect_status 143; else expect_status 255; fi
      ;;
  esac
  local expected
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
# A copy runs at the disk's speed: its source is larger than the archive, so
# that it lasts long enough to be looked at three times; the archive goes
# first to keep the disk use down.
rm -f "$WORK/a/BIG.ARC"
head -c "$COPY_BYTES" /dev/urandom > "$WORK/a/BIG.ARC" || fail "cannot make the copy's source"
for how in ctrl-c TERM INT; do run_case copy BIG.ARC "$COPY_BYTES" "$how"; done

echo "PASS"
