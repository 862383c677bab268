#!/usr/bin/env bash
# Builds the tests with clang under AddressSanitizer (leak checking on) and
# UndefinedBehaviorSanitizer into build-san/ (or $OMBRA_SAN_BUILD_DIR), with the fuzz
# targets, and runs them all headless: test-sanitized.sh [--build-only | ctest arguments].
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/sanitizer-env.sh"
"$ROOT/scripts/install-deps.sh" --sanitizers
# The fuzz targets share this build: made in the same go, they keep both cores busy
# while the test executables link, and the fuzz stage finds them ready.
build_sanitized ombra_tests ombra_gui_tests "${FUZZ_TARGETS[@]}"
[ "${1:-}" = "--build-only" ] && exit 0
OMBRA_BUILD_DIR="$SAN_BUILD" exec "$ROOT/scripts/run-tests.sh" "$@"
