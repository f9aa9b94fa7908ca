#!/usr/bin/env bash
# A whole installation against tar: the engine running the road of an
# installation of the demonstration's kind (bench/install.inst: greeting,
# prompts, checks, menu, seven directories made and seven archives
# extracted with the status field shown, the start-up file edit, a batch
# file, the closing screens and the manual in the viewer), headless with
# the keys fed, against `tar -xzf` of the same files from a .tar.gz made
# with gzip's default level, and against `cp -r` of the payload's tree to
# the same place. Side by side in one run, five rounds taking turns; each
# time is the median of its five runs.
#
#   bench/install_compare.sh [BUILD_DIR]        (default: build)
#
# The payloads are generated (build/make_payload: the same bytes every
# time) into BUILD_DIR/install-bench/: 99,000,000 and 10,000,000 bytes,
# each packed into seven archives with `mkinst pack` and into one .tar.gz.
# The engine is the release engine, BUILD_DIR/release/INSTALL (ENGINE=...
# for another). `mkinst pack` writes each archive's check list beside it, so
# the engine checks every member; CHECK_LISTS=0 times the same archives
# without their lists. What is installed goes to $OUT_DIR (default
# /dev/shm/install-bench when /dev/shm exists, so that the disk does not
# time itself); before the rounds, one untimed run of each is compared
# with the payload. The engine's peak resident memory (GNU time's maximum
# resident set size) is given for both payloads: it must stay under 8 MiB
# and not grow with the payload.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd || echo "${1:-$ROOT/build}")"
ROUNDS=5
LARGE_BYTES=99000000
SMALL_BYTES=10000000
PARTS=(PROGRAM TIDES DRIVERS STATIONS CHARTS FONTS SAMPLES)
KEYS='x<Enter><Enter><Enter><Enter><Enter><Enter><Esc><Esc>'

if [[ ! -x "$BUILD/mkinst" || ! -x "$BUILD/make_payload" || ! -x "$BUILD/release/INSTALL" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DINSTALL_BENCH=ON >/dev/null
  cmake --build "$BUILD" --target mkinst make_payload install_release >/dev/null
fi
ENGINE="${ENGINE:-$BUILD/release/INSTALL}"
[[ -x /usr/bin/time ]] || { echo "GNU time is not installed: apt-get install -y time" >&2; exit 2; }

WORK="$BUILD/install-bench"
if [[ -z "${OUT_DIR:-}" ]]; then
  if [[ -d /dev/shm && -w /dev/shm ]]; then OUT_DIR=/dev/shm/install-bench; else OUT_DIR="$WORK/out"; fi
fi
mkdir -p "$WORK" "$OUT_DIR"
"$BUILD/mkinst" compile "$ROOT/bench/install.inst" -o "$WORK/install.img" >/dev/null

# prepare NAME BYTES: WORK/NAME/payload, its archives in WORK/NAME/disk and
# WORK/NAME/payload.tar.gz; made again only when the generator, the size or
# mkinst has changed since.
prepare() {
  local name=$1 bytes=$2 dir="$WORK/$1"
  local stamp
  stamp="$bytes $(cksum <"$BUILD/make_payload") $(cksum <"$BUILD/mkinst")"
  [[ -f "$dir/stamp" && "$(cat "$dir/stamp")" == "$stamp" ]] && return
  rm -rf "$dir"
  mkdir -p "$dir/disk"
  "$BUILD/make_payload" "$dir/payload" "$bytes"
  local part
  for part in "${PARTS[@]}"; do
    (cd "$dir/payload/$part" && LC_ALL=C ls | xargs "$BUILD/mkinst" pack "$dir/disk/$part.ARC") >/dev/null
  done
  (cd "$dir/payload" && tar -czf "$dir/payload.tar.gz" "${PARTS[@]}")
  echo "$stamp" >"$dir/stamp"
}

# lists NAME: the archives' check lists beside them on the disk, or with
# CHECK_LISTS=0 put aside, so that the same archives are timed with and
# without the check.
lists() {
  local dir="$WORK/$1"
  mkdir -p "$dir/lists-off"
  if [[ ${CHECK_LISTS:-1} == 0 ]]; then
    find "$dir/disk" -maxdepth 1 -name '*.SUM' -exec mv -t "$dir/lists-off" {} +
  else
    find "$dir/lists-off" -maxdepth 1 -name '*.SUM' -exec mv -t "$dir/disk" {} +
  fi
}

# The destination drive of an installation: empty but for the start-up file
# that the road edits.
fresh_c() {
  rm -rf "$OUT_DIR/c"
  mkdir -p "$OUT_DIR/c"
  printf '@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\OLDTIDE\\TIDECLK.COM /R\r\n' >"$OUT_DIR/c/AUTOEXEC.BAT"
}
install_command() {  # install_command NAME: ROAD=(the road, A: the archives, C: $OUT_DIR/c)
  ROAD=("$ENGINE" --headless --image "$WORK/install.img" --drive "A=$WORK/$1/disk" --drive "C=$OUT_DIR/c"
    --cwd 'A:\' --keys "$KEYS" --dump "$OUT_DIR/last.dump")
}
fresh_tar() {
  rm -rf "$OUT_DIR/tar"
  mkdir -p "$OUT_DIR/tar"
}

# check NAME: one untimed run of each, whose files must be the payload's.
check() {
  local name=$1 part status=0
  fresh_c
  install_command "$name"
  "${ROAD[@]}" || status=$?
  ((status == 0)) || { echo "INSTALL ended with status $status on the $name payload" >&2; exit 1; }
  for part in "${PARTS[@]}"; do
    local into="$OUT_DIR/c/BENCH/$part"
    [[ $part == PROGRAM ]] && into="$OUT_DIR/c/BENCH"
    for file in "$WORK/$name/payload/$part"/*; do
      cmp -s "$file" "$into/$(basename "$file")" || { echo "INSTALL did not give back $file" >&2; exit 1; }
    done
  done
  fresh_tar
  tar -xzf "$WORK/$name/payload.tar.gz" -C "$OUT_DIR/tar"
  diff -r -q "$WORK/$name/payload" "$OUT_DIR/tar" >/dev/null || { echo "tar did not give back the $name payload" >&2; exit 1; }
}

now_ns() { date +%s%N; }
declare -A TIMES
# timed KEY COMMAND...: one run; its wall time in microseconds is added to
# TIMES[KEY], its processor time (user and system, of every thread and of
# waited-for children such as tar's gzip; GNU time's 10 ms steps) to
# TIMES[KEY_cpu]. The processor time is the steadier figure on a busy
# machine.
timed() {
  local key=$1 start end
  shift
  start=$(now_ns)
  /usr/bin/time -f '%U %S' -o "$OUT_DIR/cpu.txt" "$@" >/dev/null
  end=$(now_ns)
  TIMES[$key]+="$(((end - start) / 1000)) "
  TIMES[${key}_cpu]+="$(awk '{printf "%d", ($1 + $2) * 1e6}' "$OUT_DIR/cpu.txt") "
}
median() { tr ' ' '\n' <<<"${TIMES[$1]}" | grep . | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]/1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
peak_kib() {  # peak_kib NAME: the engine's maximum resident set of one road
  fresh_c
  install_command "$1"
  /usr/bin/time -f %M -o "$OUT_DIR/rss.txt" "${ROAD[@]}" >/dev/null
  cat "$OUT_DIR/rss.txt"
}

prepare small "$SMALL_BYTES"
prepare large "$LARGE_BYTES"
lists small
lists large
check small
check large

for ((round = 0; round < ROUNDS; round++)); do
  for name in large small; do
    fresh_c
    install_command "$name"
    timed "install_$name" "${ROAD[@]}"
    fresh_tar
    timed "tar_$name" tar -xzf "$WORK/$name/payload.tar.gz" -C "$OUT_DIR/tar"
    rm -rf "$OUT_DIR/cp"
    timed "cp_$name" cp -r "$WORK/$name/payload" "$OUT_DIR/cp"
  done
done

echo "check lists: $([[ ${CHECK_LISTS:-1} == 0 ]] && echo "put aside (CHECK_LISTS=0)" || echo "beside the archives")"
echo "engine: $ENGINE, output in $OUT_DIR, load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for name in large small; do
  bytes=$LARGE_BYTES
  [[ $name == small ]] && bytes=$SMALL_BYTES
  archives=$(cat "$WORK/$name/disk"/*.ARC | wc -c)
  tgz=$(stat -c %s "$WORK/$name/payload.tar.gz")
  I=$(median "install_$name") T=$(median "tar_$name")
  echo "$name payload: $bytes bytes in $(find "$WORK/$name/payload" -type f | wc -l) files, seven archives $archives bytes, .tar.gz $tgz bytes"
  IC=$(median "install_${name}_cpu") TC=$(median "tar_${name}_cpu")
  echo "  median of $ROUNDS: INSTALL whole road ${I} s, tar -xzf ${T} s: ratio $(ratio "$I" "$T") (goal < 0.25 at 99 MB)"
  echo "  processor time, median of $ROUNDS: INSTALL ${IC} s, tar -xzf with gzip ${TC} s: ratio $(ratio "$IC" "$TC")"
  C=$(median "cp_$name")
  echo "  median of $ROUNDS: INSTALL whole road ${I} s, cp -r of the payload ${C} s: ratio $(ratio "$I" "$C") (goal <= 1.5 at 99 MB)"
done
SMALL_KB=$(peak_kib small) LARGE_KB=$(peak_kib large)
echo "memory: INSTALL peak resident ${SMALL_KB} KiB for $SMALL_BYTES bytes, ${LARGE_KB} KiB for $LARGE_BYTES bytes (goal < 8192 KiB, flat)"
