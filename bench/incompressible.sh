#!/usr/bin/env bash
# How much an archive grows on data that does not compress: random bytes,
# and files that are compressed already (.gz, .png, and .zip, .jar and .whl
# files, which are zip members one after another), each kind packed by
# `mkinst pack` into an archive of its own, one member per file, against the
# bytes that went in. Sizes only; nothing is timed.
#
#   bench/incompressible.sh [BUILD_DIR]        (default: build)
#
# The files are this machine's own, taken in name order (over 20 KB each,
# up to about 20 MB of each kind; .png up to 10 MB), copied under 8.3 names
# into $BENCH_DIR/incompressible (default /dev/shm/lzw-incompressible when
# /dev/shm exists); the random bytes are 20 MB of a fixed seed, in files of
# 1 MB. Every archive is unpacked again and compared with what went in.
# The goal is an archive of at most 1.13 times its input.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd || echo "${1:-$ROOT/build}")"
BUDGET=20000000
if [[ ! -x "$BUILD/mkinst" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
  ninja -C "$BUILD" mkinst >/dev/null
fi
if [[ -z "${BENCH_DIR:-}" ]]; then
  if [[ -d /dev/shm && -w /dev/shm ]]; then BENCH_DIR=/dev/shm/lzw-incompressible; else BENCH_DIR="$(mktemp -d)"; fi
fi
rm -rf "$BENCH_DIR"
mkdir -p "$BENCH_DIR"
cd "$BENCH_DIR"

# gather KIND BYTES PATTERN...: copies files matching the patterns into KIND/
gather() {
  local kind=$1 budget=$2 n=0 total=0 file size
  shift 2
  mkdir -p "$kind"
  local args=()
  for pattern in "$@"; do args+=(-o -name "$pattern"); done
  while IFS= read -r file; do
    ((total < budget)) || break
    size=$(stat -c %s "$file")
    cp "$file" "$kind/$(printf 'F%05d.DAT' "$n")"
    n=$((n + 1))
    total=$((total + size))
  done < <(find /usr /var /opt -xdev -type f -size +20k \( -false "${args[@]}" \) 2>/dev/null | LC_ALL=C sort)
}
gather GZ "$BUDGET" '*.gz'
gather PNG $((BUDGET / 2)) '*.png'
gather ZIP "$BUDGET" '*.zip' '*.jar' '*.whl'
mkdir -p RANDOM
python3 - RANDOM "$BUDGET" <<'PY'
import random, sys
r = random.Random(20)
for i in range(int(sys.argv[2]) // 1000000):
    open("%s/R%04d.DAT" % (sys.argv[1], i), "wb").write(r.randbytes(1000000))
PY

echo "mkinst: $BUILD/mkinst"
all_in=0 all_out=0
for kind in RANDOM GZ PNG ZIP; do
  files=("$kind"/*)
  [[ -e ${files[0]} ]] || { echo "$kind: no files found"; continue; }
  "$BUILD/mkinst" pack "$kind.ARC" "${files[@]}" >/dev/null
  mkdir -p "out/$kind"
  "$BUILD/mkinst" unpack "$kind.ARC" "out/$kind" >/dev/null
  diff -r -q "$kind" "out/$kind" >/dev/null || { echo "$kind.ARC did not give back its files" >&2; exit 1; }
  in=$(cat "${files[@]}" | wc -c)
  out=$(stat -c %s "$kind.ARC")
  all_in=$((all_in + in)) all_out=$((all_out + out))
  echo "$kind: ${#files[@]} files, $in bytes, archive $out bytes: ratio $(awk -v a="$out" -v b="$in" 'BEGIN {printf "%.4f", a / b}') (goal <= 1.13)"
done
echo "all: $all_in bytes, archives $all_out bytes: ratio $(awk -v a="$all_out" -v b="$all_in" 'BEGIN {printf "%.4f", a / b}') (goal <= 1.13)"
