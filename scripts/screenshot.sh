#!/usr/bin/env bash
# Starts ombra on a virtual X display with a fresh user folder and saves a picture
# of the screen once the splash has gone: build/screenshots/main-window.png (or $1).
# Needs xvfb-run and ImageMagick's import.
#   --patch SHOW.omb  opens that show on start: a show without patched fixtures
#                     comes up with the patch window and its hint.
set -euo pipefail
SHOW_ARG=()
if [[ "${1:-}" == "--patch" ]]; then
  SHOW_ARG=("$(realpath "$2")")
  shift 2
fi
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
OUT="${1:-$BUILD/screenshots/main-window.png}"
"$ROOT/scripts/build.sh" --target ombra >/dev/null
mkdir -p "$(dirname "$OUT")"

TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT
export HOME="$TMP_HOME" XDG_CONFIG_HOME="$TMP_HOME/.config" XDG_DATA_HOME="$TMP_HOME/.local/share"
export XDG_RUNTIME_DIR="$TMP_HOME/run" OMBRA_SUPPORT_DIR="$TMP_HOME/support" OMBRA_LOOPBACK_ONLY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" "${@:2}" & pid=$!
  sleep "${OMBRA_SCREENSHOT_DELAY:-5}"
  import -window root "$1"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' "$BUILD/ombra" "$OUT" "${SHOW_ARG[@]}"
echo "$OUT"
