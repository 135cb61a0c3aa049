#!/usr/bin/env bash
# The installation the install and package tests look at, made afresh
# before them from the release build (scripts/build package, brought up to
# date first):
#
#   install_fixture.sh OUTPUT_FOLDER
#
# OUTPUT_FOLDER/prefix is what `cmake --install` puts into a prefix, with
# the MIME and desktop databases brought up to date as Debian's triggers do
# after a package is installed; OUTPUT_FOLDER/package holds the Debian
# package that cpack built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
build="$top/build-package"
rm -rf "$out"
mkdir -p "$out/package"
"$top/scripts/build" package >"$out/build.log" 2>&1 || { cat "$out/build.log"; exit 1; }
cmake --install "$build" --prefix "$out/prefix" >"$out/install.log"
update-mime-database "$out/prefix/share/mime"
if [ -d "$out/prefix/share/applications" ]; then
  update-desktop-database "$out/prefix/share/applications"
fi
cp "$build"/tonbo_*.deb "$out/package/"
