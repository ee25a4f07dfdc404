#!/usr/bin/env bash
# Set-up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# At -Og -g1 a sanitized file compiles in less than half the time of -O2 -g
# (and a fifth less than at -O1), the sanitizers' reports keep their functions
# and lines, and UBSan still knows the object sizes it checks (at -O0 it does
# not). AddressSanitizer's checks as calls rather than inline: the same
# checks, an eighth less to compile.
# The libraries in batches of files (cmake/Unity.cmake).
scripts/build.sh build-test -DDRAVO_SANITIZE=ON -DDRAVO_UNITY=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG --param=asan-instrumentation-with-call-threshold=0"
cd build-test
# Twice as many tests as cores at a time: most of a test's time is spent
# waiting on simulators, polls and child programs (a run on 2 cores kept
# them busy a third of the time).
ctest --output-on-failure --parallel "$((2 * $(nproc)))" "$@"
