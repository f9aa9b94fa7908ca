#!/usr/bin/env bash
# Side-by-side timing of the codec against ncompress on about 50 MB of mixed
# text and binary data taken from this machine's own files.
#
#   bench/compare.sh [BUILD_DIR]        (default: build)
#
# Decoding: the engine's extraction path (build/lzw_extract: archive file ->
# ReadArchiveByte -> LzwDecode -> WriteOutputByte -> file) and the engine
# itself extracting from a script (build/INSTALL --headless running
# bench/extract.inst: a file batch with 95, 96 and 101, the status field
# shown), each against `compress -d` of the same data packed with
# `compress -b14`, output to a file in every case. The engine's peak
# resident memory (GNU time's maximum resident set) is given for the whole
# data and for a tenth of it: it must not grow with the payload. Packing: `mkinst pack` against `compress -b14`.
# Copying: the script's extraction against `cp` of MIXED.DAT into the same
# output directory, the least that putting the bytes there can take.
# The commands take turns, five rounds; each time is the median of its
# five runs. Work files go to $BENCH_DIR (default /dev/shm/lzw-bench when
# /dev/shm exists), so that the disk does not time itself.
#
# Needs ncompress (Debian: apt-get install -y ncompress); hyperfine, when
# installed, gives a second opinion (HYPERFINE=0 skips it). Debian's
# `uncompress` is a gzip script; this uses `compress -d`.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd || echo "${1:-$ROOT/build}")"
ROUNDS=5
HALF_BYTES=25000000

command -v compress >/dev/null || { echo "compress (ncompress) is not installed: apt-get install -y ncompress" >&2; exit 2; }
if [[ ! -x "$BUILD/mkinst" || ! -x "$BUILD/lzw_extract" || ! -x "$BUILD/INSTALL" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DINSTALL_BENCH=ON >/dev/null
  ninja -C "$BUILD" mkinst lzw_extract install_engine >/dev/null
fi

if [[ -z "${BENCH_DIR:-}" ]]; then
  if [[ -d /dev/shm && -w /dev/shm ]]; then BENCH_DIR=/dev/shm/lzw-bench; else BENCH_DIR="$(mktemp -d)"; fi
fi
mkdir -p "$BENCH_DIR/out"
cd "$BENCH_DIR"

# Text: headers, Perl and Python sources; binary: programs and libraries.
# Sorted, so the same machine always gives the same data.
take() (  # take BYTES DIR... : the first BYTES bytes of the regular files under DIR..., in name order
  set +o pipefail  # head closes the pipe once it has enough
  bytes=$1
  shift
  find "$@" -type f -size +0 2>/dev/null | LC_ALL=C sort | xargs -d '\n' cat -- 2>/dev/null | head -c "$bytes"
)
if [[ ! -s MIXED.DAT ]]; then
  { take "$HALF_BYTES" /usr/include /usr/share/perl5 /usr/share/perl /usr/lib/python3
    take "$HALF_BYTES" /usr/bin /usr/lib/x86_64-linux-gnu /usr/lib; } > MIXED.DAT
fi
DATA_BYTES=$(stat -c %s MIXED.DAT)

now_ns() { date +%s%N; }
declare -A TIMES
run() {  # run NAME OUTPUT COMMAND: time COMMAND once, its output file removed first
  local name=$1 output=$2 start end
  shift 2
  rm -f "$output"
  start=$(now_ns)
  "$@"
  end=$(now_ns)
  TIMES[$name]+="$(( (end - start) / 1000 )) "
}
median() { tr ' ' '\n' <<<"${TIMES[$1]}" | grep . | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]/1e6}'; }

compress_to() { compress "$@" > "$OUT_FILE"; }
"$BUILD/mkinst" compile "$ROOT/bench/extract.inst" -o extract.img >/dev/null
# install_from ARCHIVE_DIR OUT_DIR: the script's extraction, A: the archive's directory
install_from() { "$BUILD/INSTALL" --headless --image extract.img --drive "A=$1" --drive "C=$2" --keys '<Enter>'; }
# pack writes MIXED.SUM beside the archive, which the script's extraction
# then checks; CHECK_LISTS=0 removes it, to time the extraction without.
pack() {
  "$BUILD/mkinst" pack MIXED.LZW MIXED.DAT >/dev/null
  if [[ ${CHECK_LISTS:-1} == 0 ]]; then rm -f MIXED.SUM; fi
}

# One untimed round to warm the page cache and check the results.
pack
compress -b14 -c MIXED.DAT > MIXED.Z
"$BUILD/lzw_extract" MIXED.LZW out
cmp -s out/MIXED.DAT MIXED.DAT || { echo "lzw_extract did not give back the data" >&2; exit 1; }
rm -f out/MIXED.DAT
install_from . out
cmp -s out/MIXED.DAT MIXED.DAT || { echo "INSTALL did not give back the data" >&2; exit 1; }
compress -d -c MIXED.Z | cmp -s - MIXED.DAT || { echo "compress -d did not give back the data" >&2; exit 1; }

for ((round = 0; round < ROUNDS; round++)); do
  run engine_decode out/MIXED.DAT "$BUILD/lzw_extract" MIXED.LZW out
  run engine_script out/MIXED.DAT install_from . out
  OUT_FILE=out/Z.DAT run compress_decode out/Z.DAT compress_to -d -c MIXED.Z
  run mkinst_pack MIXED.LZW pack
  run copy out/CP.DAT cp MIXED.DAT out/CP.DAT
  OUT_FILE=out/P.Z run compress_pack out/P.Z compress_to -b14 -c MIXED.DAT
done

ARCHIVE_BYTES=$(stat -c %s MIXED.LZW)
Z_BYTES=$(stat -c %s MIXED.Z)
ES=$(median engine_script) ED=$(median engine_decode) CD=$(median compress_decode) MP=$(median mkinst_pack) CP=$(median compress_pack)
CY=$(median copy)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo "data: $DATA_BYTES bytes of text and binary from this machine ($BENCH_DIR/MIXED.DAT)"
echo "decode, median of $ROUNDS: engine path ${ED} s, compress -d ${CD} s: ratio $(ratio "$ED" "$CD") (goal <= 0.50, aim 0.33)"
echo "script, median of $ROUNDS: INSTALL extracting ${ES} s, compress -d ${CD} s: ratio $(ratio "$ES" "$CD") (goal <= 0.25)"
echo "copy,   median of $ROUNDS: INSTALL extracting ${ES} s, cp ${CY} s: ratio $(ratio "$ES" "$CY") (goal <= 1.5)"
echo "pack,   median of $ROUNDS: mkinst pack ${MP} s, compress -b14 ${CP} s: ratio $(ratio "$MP" "$CP") (goal <= 0.5)"
echo "size: archive $ARCHIVE_BYTES bytes, .Z $Z_BYTES bytes: ratio $(awk -v a="$ARCHIVE_BYTES" -v b="$Z_BYTES" 'BEGIN {printf "%.4f", a / b}') (goal <= 0.99)"

# Peak resident memory of the script's extraction, for the whole data and for
# a tenth of it packed alone.
if [[ -x /usr/bin/time ]]; then
  mkdir -p small small/out
  head -c $((DATA_BYTES / 10)) MIXED.DAT > small/MIXED.DAT
  "$BUILD/mkinst" pack small/MIXED.LZW small/MIXED.DAT >/dev/null
  rss() {  # rss ARCHIVE_DIR OUT_DIR: peak resident KiB of one extraction
    rm -f "$2/MIXED.DAT"
    /usr/bin/time -f %M -o rss.txt "$BUILD/INSTALL" --headless --image extract.img --drive "A=$1" --drive "C=$2" \
      --keys '<Enter>'
    cat rss.txt
  }
  FULL_KB=$(rss . out) SMALL_KB=$(rss small small/out)
  echo "memory: INSTALL peak resident ${FULL_KB} KiB for $DATA_BYTES bytes, ${SMALL_KB} KiB for $((DATA_BYTES / 10)) bytes (goal < 8192 KiB, flat)"
fi

# The same pairs through hyperfine, when it is installed (Debian: hyperfine),
# as a cross-check of the interleaved timing above: it runs each command's
# rounds in one batch, so a drifting machine shows up as a larger spread.
if command -v hyperfine >/dev/null && [[ "${HYPERFINE:-1}" != 0 ]]; then
  hyperfine --warmup 1 --runs "$ROUNDS" --style basic --export-json hyperfine.json \
    -n engine_decode "'$BUILD/lzw_extract' MIXED.LZW out" \
    -n engine_script "rm -f out/MIXED.DAT; '$BUILD/INSTALL' --headless --image extract.img --drive A=. --drive C=out --keys '<Enter>'" \
    -n compress_decode "compress -d -c MIXED.Z > out/Z.DAT" \
    -n mkinst_pack "'$BUILD/mkinst' pack MIXED.LZW MIXED.DAT" \
    -n compress_pack "compress -b14 -c MIXED.DAT > out/P.Z" >/dev/null 2>&1
  python3 - hyperfine.json <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("hyperfine medians: decode ratio %.2f, script ratio %.2f, pack ratio %.2f"
      % (r["engine_decode"] / r["compress_decode"], r["engine_script"] / r["compress_decode"],
         r["mkinst_pack"] / r["compress_pack"]))
PY
fi
