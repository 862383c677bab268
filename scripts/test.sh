#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless (Xvfb), loopback only.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
exec "$ROOT/scripts/run-tests.sh" "$@"
