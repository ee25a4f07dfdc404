#!/usr/bin/env bash
# The Windows build's tests under Wine. Makes a Wine prefix of its own in a
# temporary folder, serves converters with dravo-sim (built for Linux) on
# pseudo-terminals that the prefix maps as COM ports, starts an X server for
# the window, and runs the tests of build-win/tests/windows through ctest.
#
#   tests/windows/run.sh BUILD_WIN LINUX_BIN [CTEST_ARGS...]
#
# BUILD_WIN: the Windows build (scripts/windows.sh programs, with tests);
# LINUX_BIN: a Linux build's bin/ with dravo-sim and dravo-cli. The ports:
#   COM11  a converter (serial 101), its image kept in a file the tests read
#   COM10  a second converter (serial 102)
#   COM2   a port where nothing answers
# (COM2 before COM10 before COM11 in natural order, the registry's own aside.)
# What a test keeps (screenshots) goes to BUILD_WIN/test-files/.
set -euo pipefail

build=$(realpath "$1")
linux_bin=$(realpath "$2")
shift 2
[ -x "$linux_bin/dravo-sim" ] || { echo "run.sh: no $linux_bin/dravo-sim" >&2; exit 1; }
command -v wine >/dev/null || { echo "run.sh: wine is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dravo-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The user's language for the programs under test: Russian, their own.
export LANG=ru_RU.UTF-8 LC_ALL=
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wineserver -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "windows tests: $*" >&2; }

# One converter: its link (the pseudo-terminal) at $work/tty-NAME.
start_sim() { # NAME ARGS...
  local name=$1; shift
  "$linux_bin/dravo-sim" --link "$work/tty-$name" "$@" >"$work/sim-$name.log" 2>&1 &
  pids+=($!)
}

display=
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    display=":$n"
    break
  done
fi
# Every Windows program of the run, the tests' windows among them, draws there.
[ -z "$display" ] || export DISPLAY=$display

say "making a Wine prefix in $work"
wineboot -i >/dev/null 2>&1
# A window in a fresh prefix hangs unless the first wineserver goes.
wineserver -k 2>/dev/null || true

start_sim com11 --serial 101 --save "$work/com11.img"
start_sim com10 --serial 102
start_sim com2 --silent
for name in com11 com10 com2; do
  for _ in $(seq 100); do [ -L "$work/tty-$name" ] && break; sleep 0.05; done
  [ -L "$work/tty-$name" ] || { cat "$work/sim-$name.log" >&2; exit 1; }
done

# The ports as Windows lists them (HARDWARE\DEVICEMAP\SERIALCOMM), and a
# font Wine has for the dialog font, so that the window looks as it does on
# Windows rather than in a serif face.
cat >"$work/rig.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]
"COM11"="$work/tty-com11"
"COM10"="$work/tty-com10"
"COM2"="$work/tty-com2"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"
"Segoe UI"="DejaVu Sans"
"Tahoma"="DejaVu Sans"
REG
wine regedit /S "$(winepath -w "$work/rig.reg")" >/dev/null 2>&1
# The port list is read when Wine starts. One server for every test program,
# kept between them, and Wine's own services started here: whatever they
# are started from keeps its output open, and ctest would wait for it.
wineserver -k 2>/dev/null || true
wineserver -p >/dev/null 2>&1
wine reg query 'HKLM\Software\Wine\Ports' >/dev/null 2>&1 </dev/null

mkdir -p "$build/test-files"
export DRAVO_WIN_CONVERTER=COM11 DRAVO_WIN_SECOND=COM10 DRAVO_WIN_SILENT=COM2
export DRAVO_WIN_CONVERTER_IMAGE="Z:$work/com11.img"
export DRAVO_WIN_FILES="Z:$build/test-files"
export DRAVO_WIN_LINUX_BIN="Z:$linux_bin"
say "converters on COM11, COM10; nothing on COM2; display ${display:-none}"
ctest --test-dir "$build/tests/windows" --output-on-failure "$@"
