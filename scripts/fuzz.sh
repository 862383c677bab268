#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/fuzz_*.cpp), each for a while from its seed corpus,
# as many at once as there are cores:
#   fuzz.sh [seconds per target, default 20] [target ...]
# The seeds are copied into build-san/fuzz/<target>/corpus, so the corpus in the
# repository stays as it is and what runs find there is kept for the next run. An
# input that crashes a target is saved as build-san/fuzz/<target>/crash-* and the
# script fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/sanitizer-env.sh"
SECONDS_EACH="${1:-20}"
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=("${FUZZ_TARGETS[@]}"); fi

"$ROOT/scripts/install-deps.sh" --sanitizers
build_sanitized "${TARGETS[@]}"

source "$ROOT/scripts/test-env.sh"

# Inputs may grow to twice the largest seed (at least 4 KiB), so that a target given
# seeds of realistic size also tries inputs of that size.
max_len() {
  local largest
  largest="$(find "$ROOT/fuzz/corpus/$1" -type f -printf '%s\n' | sort -n | tail -1)"
  echo $(( ${largest:-0} * 2 > 4096 ? ${largest:-0} * 2 : 4096 ))
}

# Each target runs alone on its core: as many at once as there are cores. An input
# that runs longer than -timeout counts as a hang: 60 s, ten times the slowest seed's
# run under the sanitizers on a loaded machine (a settings file of nearly 2,000 values,
# about 5 s), so that a busy CI machine does not turn a slow but finite input into a
# failure.
run_target() {
  local t="$1" out="$SAN_BUILD/fuzz/$1"
  mkdir -p "$out/corpus"
  cp -r "$ROOT/fuzz/corpus/$t/." "$out/corpus/"
  rm -f "$out/failed"
  "$SAN_BUILD/$t" -max_total_time="$SECONDS_EACH" -timeout=60 -rss_limit_mb=4096 -max_len="$(max_len "$t")" \
    -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" >"$out/log.txt" 2>&1 || touch "$out/failed"
}
jobs_at_once="$(nproc)"
for t in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  run_target "$t" &
done
wait

failed=()
for t in "${TARGETS[@]}"; do
  out="$SAN_BUILD/fuzz/$t"
  echo "== $t: ${SECONDS_EACH}s"
  if [ -e "$out/failed" ]; then
    failed+=("$t")
    echo "== $t FAILED; the input is in $out/, the report follows:"
    grep -v '^#[0-9]' "$out/log.txt" | tail -60
  else
    grep -E '^stat::number_of_executed_units|^Done' "$out/log.txt" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
