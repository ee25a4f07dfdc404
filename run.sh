#!/usr/bin/env bash
# Set-up, build, then the program's main job: the configurator's window on a
# converter simulated on a pseudo-terminal. Closing the window stops the simulator.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open the configurator on (DISPLAY is not set); try: xvfb-run -a ./run.sh" >&2
  exit 1
fi
scripts/setup.sh
# Only the programs: the tests are built by ./test.sh.
scripts/build.sh build -DDRAVO_BUILD_TESTS=OFF
bin=build/bin

demo=$(mktemp -d "${TMPDIR:-/tmp}/dravo-demo.XXXXXX")
# A converter with the demo image of sensor 7, paced like the real 9600 baud line.
"$bin/dravo-sim" --link "$demo/dravo0" --sensor 7 --serial 1 --baud-timing >"$demo/sim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$demo"' EXIT
for _ in $(seq 100); do
  [ -e "$demo/dravo0" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "run.sh: dravo-sim did not start" >&2; exit 1; }
  sleep 0.1
done
echo "run.sh: simulated converter on $(head -n1 "$demo/sim.out") ($demo/dravo0)"
"$bin/dravo-configurator" --ports "$demo/dravo*"
