#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs every
# target for SECONDS (default 60), as many at a time as there are cores.
# Prints executions and coverage per target; exits 1 if any target found an
# input that crashes or breaks a checked property (kept in
# build-fuzz/findings/<target>/: fix it, then copy the input to
# fuzz/regressions/<target>/ so that the normal tests replay it).
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

# What the fuzz build needs beyond the project's packages; ./test.sh does not.
scripts/setup.sh clang libclang-rt-14-dev

# Absolute: the dravo-cli target runs its commands in a folder of its own,
# and a finding must still land here.
dir=$PWD/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVO_FUZZ=ON -DDRAVO_SANITIZE=ON -DDRAVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target fuzz_targets --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(device_ops frame_codec catalog image_files numbers safe_write csv_field backup_names
    cli_args)
fi

run_one() {
  local t=$1
  local work=$dir/corpus/$t findings=$dir/findings/$t
  mkdir -p "$work" "$findings"
  local seeds=(fuzz/corpus/"$t")
  [ -d fuzz/regressions/"$t" ] && seeds+=(fuzz/regressions/"$t")
  # New inputs go to the first folder (the build's), never into the repository.
  "$dir"/fuzz/fuzz_"$t" "$work" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$dir/fuzz-$t.log" 2>&1
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
declare -A status
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run_one "$t" &
  pids+=("$!:$t")
done
failed=0
for pt in "${pids[@]}"; do
  pid=${pt%%:*}
  t=${pt#*:}
  if wait "$pid"; then status[$t]=ok; else status[$t]=FOUND; failed=1; fi
done

printf '%-12s %12s %8s %8s %8s  %s\n' target executions exec/s cov ft result
for t in "${targets[@]}"; do
  log=$dir/fuzz-$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-12s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${status[$t]}"
  if [ "${status[$t]}" != ok ]; then
    grep -E 'ERROR|fuzz check failed|runtime error|Test unit written' "$log" | head -5 | sed 's/^/    /'
  fi
done
exit $failed
