#!/usr/bin/env bash
# Installs the built project three ways into SCRATCH, for the install tests:
#   staged/usr   cmake --install with DESTDIR and prefix /usr
#   prefixed     cmake --install straight into another prefix
#   package/     the .deb from cpack -G DEB, and unpacked/ its contents (dpkg-deb -x)
# Usage: stage.sh CMAKE CPACK BUILD_DIR SCRATCH
set -euo pipefail
cmake=$1
cpack=$2
build=$3
scratch=$4

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/staged" "$cmake" --install "$build" --prefix /usr
"$cmake" --install "$build" --prefix "$scratch/prefixed"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package"
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "stage.sh: expected one .deb, found: ${debs[*]}" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$scratch/unpacked"
