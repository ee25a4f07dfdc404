#!/usr/bin/env bash
# The Windows build's tests under Wine (tests/windows/wine-rig.sh sets up
# the prefix, the converters and the X server), run through ctest.
#
#   tests/windows/run.sh BUILD_WIN LINUX_BIN [CTEST_ARGS...]
#
# BUILD_WIN: the Windows build (scripts/windows.sh programs and installer,
# with tests); LINUX_BIN: a Linux build's bin/ with dravo-sim. The ports:
#   COM11  a converter (serial 101), its image kept in a file the tests read
#   COM10  a second converter (serial 102)
#   COM2   a port where nothing answers
#   a third converter (serial 103) behind ser2net, as rfc2217:// and socket://
#   a PostgreSQL server on 127.0.0.1, whose password only the tests know
# (COM2 before COM10 before COM11 in natural order, the registry's own aside.)
# What a test keeps (screenshots) goes to BUILD_WIN/test-files/.
set -euo pipefail

build=$(realpath "$1")
linux_bin=$(realpath "$2")
shift 2
# shellcheck source=tests/windows/wine-rig.sh
. "$(dirname "$0")/wine-rig.sh"

rig_begin "$linux_bin"
rig_sim com11 --serial 101 --save "$RIG/com11.img"
rig_sim com10 --serial 102
rig_sim com2 --silent
rig_sim net --serial 103
rig_ports COM11=com11 COM10=com10 COM2=com2
# Each only where it can be installed; the tests that need one skip, saying so.
if rig_ser2net net; then
  export DRAVO_WIN_RFC2217=$RIG_RFC2217 DRAVO_WIN_SOCKET=$RIG_SOCKET
fi
if rig_postgres; then
  export DRAVO_WIN_PG_PORT=$RIG_PG_PORT DRAVO_WIN_PG_PASSWORD=$RIG_PG_PASSWORD
fi

mkdir -p "$build/test-files"
export DRAVO_WIN_CONVERTER=COM11 DRAVO_WIN_SECOND=COM10 DRAVO_WIN_SILENT=COM2
export DRAVO_WIN_CONVERTER_IMAGE="Z:$RIG/com11.img"
export DRAVO_WIN_FILES="Z:$build/test-files"
rig_say "converters on COM11, COM10; nothing on COM2"
ctest --test-dir "$build/tests/windows" --output-on-failure "$@"
