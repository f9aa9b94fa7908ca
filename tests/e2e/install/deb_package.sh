#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the installed tree: the files in
# their places under /usr, the version the programs print, dependencies
# worked out from the programs, and unpacked, the tools work from there.
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (dpkg-dev): skipped"; exit 77; }
done
CPACK=$(dirname "$CMAKE")/cpack
[[ -x $CPACK ]] || CPACK=cpack

"$CPACK" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$WORK/package"/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
version=$("$BUILD_DIR/mkinst" --version | cut -d' ' -f2)
[[ $(basename "$deb") == ${PACKAGE}_${version}_$(dpkg --print-architecture).deb ]] ||
  fail "the package is called $(basename "$deb"), not ${PACKAGE}_${version}_ARCH.deb"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')
for file in "${INSTALLED_FILES[@]}"; do
  grep -qxF "usr/$file" <<<"$contents" || fail "the package has no /usr/$file"
done
# field | what it must hold
fields=(
  "Package|$PACKAGE"
  "Version|$version"
  "Section|devel"
)
for entry in "${fields[@]}"; do
  IFS='|' read -r field want <<<"$entry"
  got=$(dpkg-deb -f "$deb" "$field")
  [[ $got == "$want" ]] || fail "the package's $field is '$got', not '$want'"
done
depends=$(dpkg-deb -f "$deb" Depends)
# The terminal is reached through terminfo, which ncurses' libtinfo holds
# (or the whole libncursesw, where the linker keeps it).
for library in "libc6" "libstdc\\+\\+6" "libtinfo6|libncursesw6"; do
  [[ $depends =~ (^|, )($library)\  ]] || fail "the package's Depends ('$depends') does not name $(sed "s/\\\\//g; s/|/ or /g" <<<"$library")"
done

dpkg-deb -x "$deb" "$WORK/root"
check_layout "$WORK/root/usr"
check_installed_tools "$WORK/root/usr"
echo "$(basename "$deb"): $(wc -l <<<"$contents") entries, Depends: $depends; the unpacked tools work"
