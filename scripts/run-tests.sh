#!/usr/bin/env bash
# Runs the built tests of a build folder headless (Xvfb), loopback only, with a
# throw-away home: run-tests.sh [ctest arguments]. The build folder is build/ or
# $OMBRA_BUILD_DIR.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/test-env.sh"
cd "$BUILD"
# Every test process connects to the display. Without -noreset the server resets
# whenever its last client leaves, and a process connecting just then has its
# connection closed under it (SIGPIPE).
"$ROOT/scripts/with-xvfb.sh" "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j"${OMBRA_JOBS:-$(nproc)}" "$@"
