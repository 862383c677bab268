#!/usr/bin/env bash
# Builds the tests with clang under ThreadSanitizer into build-tsan/ (or
# $OMBRA_TSAN_BUILD_DIR) and runs them: test-tsan.sh [--build-only | ctest arguments].
# OMBRA_TSAN_TESTS=ombra_tests runs the headless suite alone (the engine, script,
# event handler, wing, USB and import threads).
# A race, a lock-order inversion or a lock misuse fails the test that shows it, in
# the test's own process or in one it starts (the help window's web view child, whose
# exit status nobody reads: its report on the shared output fails the test).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TSAN_BUILD="${OMBRA_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
read -r -a TESTS <<<"${OMBRA_TSAN_TESTS:-ombra_tests ombra_gui_tests}"
"$ROOT/scripts/install-deps.sh" --sanitizers
# ThreadSanitizer cannot be combined with AddressSanitizer: a build folder of its own.
CC=clang-14 CXX=clang++-14 OMBRA_BUILD_DIR="$TSAN_BUILD" OMBRA_CMAKE_ARGS="-DOMBRA_SANITIZE=thread" \
  "$ROOT/scripts/build.sh" --target "${TESTS[@]}"
[ "${1:-}" = "--build-only" ] && exit 0

export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:history_size=4:suppressions=$ROOT/scripts/tsan-suppressions.txt"
export TSAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
labels="^($(IFS='|'; echo "${TESTS[*]}"))\$"
OMBRA_BUILD_DIR="$TSAN_BUILD" exec "$ROOT/scripts/run-tests.sh" -L "$labels" "$@"
