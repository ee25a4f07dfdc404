#!/usr/bin/env bash
# Set-up, build, then the program's main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
bin=build/bin
"$bin/dravo-cli" catalog
echo
"$bin/dravo-cli" show "$bin/ImgEEPROM/TcplK.dat"
