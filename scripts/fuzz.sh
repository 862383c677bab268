#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/fuzz_*.cpp), each for a while from its seed corpus:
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
if [ ${#TARGETS[@]} -eq 0 ]; then
  for f in "$ROOT"/fuzz/fuzz_*.cpp; do TARGETS+=("$(basename "$f" .cpp)"); done
fi

"$ROOT/scripts/install-deps.sh" --sanitizers
build_sanitized "${TARGETS[@]}"

export OMBRA_LOOPBACK_ONLY=1
FUZZ_HOME="$(mktemp -d)"
trap 'rm -rf "$FUZZ_HOME"' EXIT
export HOME="$FUZZ_HOME" XDG_DATA_HOME="$FUZZ_HOME/.local/share" XDG_CONFIG_HOME="$FUZZ_HOME/.config"
export OMBRA_SUPPORT_DIR="$FUZZ_HOME/support" XDG_RUNTIME_DIR="$FUZZ_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

failed=()
for t in "${TARGETS[@]}"; do
  out="$SAN_BUILD/fuzz/$t"
  mkdir -p "$out/corpus"
  cp -r "$ROOT/fuzz/corpus/$t/." "$out/corpus/"
  echo "== $t: ${SECONDS_EACH}s"
  if ! "$SAN_BUILD/$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" >"$out/log.txt" 2>&1; then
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
