#!/usr/bin/env bash
# Installs what is missing, builds and starts ombra.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" --target ombra
exec "${OMBRA_BUILD_DIR:-$ROOT/build}/ombra" "$@"
