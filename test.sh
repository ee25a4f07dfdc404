#!/usr/bin/env bash
# Set-up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build-test -DDRAVO_SANITIZE=ON
cd build-test
ctest --output-on-failure --parallel "$(nproc)" "$@"
