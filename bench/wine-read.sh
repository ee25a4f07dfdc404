#!/usr/bin/env bash
# The image read of the Windows programs under Wine, through a COM port that
# a Wine prefix maps to a converter paced like the 9600-baud line (dravo-sim
# --baud-timing), beside the same read on Linux through the same
# pseudo-terminal in the same run: each over the wire time. Goal under Wine:
# at most 1.03.
#
#   bench/wine-read.sh BUILD_WIN LINUX_BUILD [ROUNDS]
#
# BUILD_WIN: the Windows build with its benchmark (scripts/windows.sh
# test builds it); LINUX_BUILD: a Linux build folder, whose dravo-sim and
# bench_com_read are built here if need be.
set -euo pipefail

build=$(realpath "$1")
linux=$(realpath "$2")
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$linux" --target dravo-sim bench_com_read >/dev/null
# shellcheck source=tests/windows/wine-rig.sh
. "$here/../tests/windows/wine-rig.sh"

rig_begin "$linux/bin"
rig_sim paced --baud-timing
rig_ports COM3=paced
[ -x "$build/bin/bench_com_read.exe" ] || { echo "no $build/bin/bench_com_read.exe" >&2; exit 1; }
LC_ALL=C "$linux/bin/bench_com_read" "$RIG/tty-paced" "$rounds"
# The build's DLLs beside the program: the ones it was laid out with.
WINEPATH="$(winepath -w "$build/app")" wine "$build/bin/bench_com_read.exe" COM3 "$rounds" |
  tee "$RIG/wine.txt"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' "$RIG/wine.txt")
awk -v r="$ratio" 'BEGIN { printf "under Wine: ratio %s (goal <= 1.03): %s\n", r, (r != "" && r <= 1.03) ? "met" : "NOT met" }'
