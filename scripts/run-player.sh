#!/usr/bin/env bash
# Installs what is missing, builds and starts the show player on the show ombra
# opened last.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" --target ombra-player
exec "${OMBRA_BUILD_DIR:-$ROOT/build}/ombra-player" "$@"
