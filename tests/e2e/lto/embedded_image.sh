#!/usr/bin/env bash
# The embedded image is written into INSTALL after linking. Built with
# link-time optimisation, the engine must still run the bytes that were
# written there, not the blank ones the compiler saw: embed a script into
# the LTO-built engine and check that its screen is the one shown.
# Usage: embedded_image.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/mkinst" compile "$source/installers/hello.inst" -o "$work/hello.img" >/dev/null
"$build/mkinst" embed "$work/hello.img" --engine "$build/INSTALL" -o "$work/INSTALL" >/dev/null
"$work/INSTALL" --headless --keys '<Enter>' --dump "$work/dump" </dev/null >/dev/null 2>&1 || true
if ! sed -n 5p "$work/dump" | grep -q '^         Hello'; then
  echo "the LTO-built engine did not run the image embedded after linking; row 5 reads:"
  sed -n 5p "$work/dump"
  exit 1
fi
echo "LTO build: the engine runs the image embedded after linking"
