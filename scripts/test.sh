#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless (Xvfb), loopback only.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
export OMBRA_LOOPBACK_ONLY=1
# Tests never touch the real user's settings or support folder.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share" XDG_CONFIG_HOME="$TEST_HOME/.config"
export OMBRA_SUPPORT_DIR="$TEST_HOME/support"
cd "$BUILD"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)" "$@"
