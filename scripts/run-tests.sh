#!/usr/bin/env bash
# Runs the built tests of a build folder headless (Xvfb), loopback only, with a
# throw-away home: run-tests.sh [ctest arguments]. The build folder is build/ or
# $OMBRA_BUILD_DIR.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
export OMBRA_LOOPBACK_ONLY=1
# Tests never touch the real user's settings or support folder.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share" XDG_CONFIG_HOME="$TEST_HOME/.config"
export OMBRA_SUPPORT_DIR="$TEST_HOME/support"
# The single-instance sockets and the web view's desktop settings (dconf) go to the
# runtime folder: a throw-away one, so no test writes into the user's.
export XDG_RUNTIME_DIR="$TEST_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ALSA_CONFIG_PATH="$ROOT/scripts/test-alsa.conf"
cd "$BUILD"
# Every test process connects to the display. Without -noreset the server resets
# whenever its last client leaves, and a process connecting just then has its
# connection closed under it (SIGPIPE).
"$ROOT/scripts/with-xvfb.sh" "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j"${OMBRA_JOBS:-$(nproc)}" "$@"
