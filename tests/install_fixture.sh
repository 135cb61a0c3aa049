#!/usr/bin/env bash
# The installation the install and package tests look at, made afresh
# before them:
#
#   install_fixture.sh BUILD_FOLDER OUTPUT_FOLDER
#
# OUTPUT_FOLDER/prefix is what `cmake --install` puts into a prefix, with
# the MIME and desktop databases brought up to date as Debian's triggers do
# after a package is installed; OUTPUT_FOLDER/package holds the Debian
# package that cpack builds.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cmake --install "$build" --prefix "$out/prefix" >"$out/install.log"
update-mime-database "$out/prefix/share/mime"
if [ -d "$out/prefix/share/applications" ]; then
  update-desktop-database "$out/prefix/share/applications"
fi
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/package" >"$out/package.log"
