#!/usr/bin/env bash
# Builds the Debian package from a release build:
#   scripts/package.sh [--lint]      -> build-pkg/dravo-configurator_<version>_<arch>.deb
# --lint also checks the package with lintian (installed if missing) and fails on its errors.
set -euo pipefail
cd "$(dirname "$0")/.."
lint=0
[ "${1:-}" = "--lint" ] && lint=1
if [ $lint = 1 ]; then scripts/setup.sh lintian; else scripts/setup.sh; fi
# Debian's own compiler and linker flags (fortified, hardened) for what goes into the package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
scripts/build.sh build-pkg -DCMAKE_BUILD_TYPE=Release -DDRAVO_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
rm -f build-pkg/*.deb
(cd build-pkg && cpack -G DEB >/dev/null)
deb=$(ls build-pkg/*.deb)
echo "package: $deb"
if [ $lint = 1 ]; then
  lintian --fail-on error "$deb"
fi
