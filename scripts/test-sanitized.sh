#!/usr/bin/env bash
# Builds the tests with clang under AddressSanitizer (leak checking on) and
# UndefinedBehaviorSanitizer into build-san/ (or $OMBRA_SAN_BUILD_DIR) and runs
# them all headless: test-sanitized.sh [ctest arguments].
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/sanitizer-env.sh"
"$ROOT/scripts/install-deps.sh" --sanitizers
build_sanitized ombra_tests ombra_gui_tests
OMBRA_BUILD_DIR="$SAN_BUILD" exec "$ROOT/scripts/run-tests.sh" "$@"
