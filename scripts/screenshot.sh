#!/usr/bin/env bash
# Starts ombra on a virtual X display with a fresh user folder and saves a picture
# of the screen once the splash has gone: build/screenshots/main-window.png (or $1).
# Needs xvfb-run and ImageMagick's import.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
DEVICES_CASE=0
if [ "${1:-}" = "--devices" ]; then
  DEVICES_CASE=1
  shift
fi
OUT="${1:-$BUILD/screenshots/main-window.png}"
[ "$DEVICES_CASE" = 1 ] && OUT="${1:-$BUILD/screenshots/devices-window.png}"
"$ROOT/scripts/build.sh" --target ombra >/dev/null
mkdir -p "$(dirname "$OUT")"

TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT
export HOME="$TMP_HOME" XDG_CONFIG_HOME="$TMP_HOME/.config" XDG_DATA_HOME="$TMP_HOME/.local/share"
export XDG_RUNTIME_DIR="$TMP_HOME/run" OMBRA_SUPPORT_DIR="$TMP_HOME/support" OMBRA_LOOPBACK_ONLY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# --devices [out]: a show of dimmers, pars and washes, its Device Browser opened
# through the main window's button, devices 2, 12 and 13 selected on the grid with
# highlight and the live-output monitor on.
if [ "${DEVICES_CASE:-}" = 1 ]; then
  SHOW="$TMP_HOME/devices.omb"
  cp "$ROOT/fuzz/corpus/fuzz_show_file/patched-show.omb" "$SHOW"
  sqlite3 "$SHOW" "DELETE FROM PatchedFixtures;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
    INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber)
      SELECT 9000101, 'Dimmer ' || i, 0, i - 1, i FROM n
      UNION ALL SELECT 9000201, 'Par ' || (10 + i), 0, 10 + 3 * (i - 1), 10 + i FROM n WHERE i <= 4
      UNION ALL SELECT 9000501, 'Wash ' || (20 + i), 0, 30 + 11 * (i - 1), 20 + i FROM n WHERE i <= 2;"
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$0" "$2" & pid=$!
    sleep "${OMBRA_SCREENSHOT_DELAY:-5}"
    # The main window is at the top left; its second button opens the Device Browser.
    xdotool mousemove 107 73 click 1
    sleep 2
    xdotool mousemove 81 461 click 1
    xdotool mousemove 81 668 keydown ctrl click 1 keyup ctrl
    xdotool mousemove 125 668 keydown ctrl click 1 keyup ctrl
    xdotool mousemove 48 343 click 1 sleep 0.3 mousemove 341 343 click 1
    sleep 1
    import -window root "$1"
    kill "$pid"; wait "$pid" 2>/dev/null || true
  ' "$BUILD/ombra" "$OUT" "$SHOW"
  echo "$OUT"
  exit 0
fi

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" & pid=$!
  sleep "${OMBRA_SCREENSHOT_DELAY:-5}"
  import -window root "$1"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' "$BUILD/ombra" "$OUT"
echo "$OUT"
