#!/bin/sh
# Puts libsodium's Debian source, ready to configure, into the folder ZIEL: a copy of the
# unpacked source QUELLE when given (the package build, which has no network), else what
# `apt-get source libsodium` fetches (needs a deb-src entry: tools/ensure-packages web).
#   web/libsodium.sh ZIEL [QUELLE]
set -eu
ziel=$1
quelle=${2:-}
rm -rf "$ziel" "$ziel.holen"
if [ -n "$quelle" ]; then
  cp -a "$quelle" "$ziel"
else
  mkdir -p "$ziel.holen"
  (cd "$ziel.holen" && apt-get source -qq libsodium)
  for ordner in "$ziel.holen"/libsodium-*/; do mv "$ordner" "$ziel"; done
  rm -rf "$ziel.holen"
fi
[ -f "$ziel/configure.ac" ] || { echo "libsodium.sh: no libsodium source in $ziel" >&2; exit 1; }
# Debian's source is the repository's, without the generated configure.
[ -x "$ziel/configure" ] || (cd "$ziel" && autoreconf -fi >/dev/null)
