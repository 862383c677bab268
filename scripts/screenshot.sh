#!/usr/bin/env bash
# Starts ombra on a virtual X display with a fresh user folder and saves a picture
# of the screen once the splash has gone: build/screenshots/main-window.png (or $1).
# Needs xvfb-run and ImageMagick's import.
#   screenshot.sh library [out]: opens a show holding cuelists, cues, palettes and
#   groups in folders, so that the Library window comes up with it
#   (build/screenshots/library-window.png). Needs sqlite3.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"

# --import-window [file]: the fixture import window, browsing a manufacturer of a
# loopback fixture server, drawn by its window test (no patch window needed).
if [ "${1:-}" = "--import-window" ]; then
  OUT="${2:-$BUILD/screenshots/import-window.png}"
  "$ROOT/scripts/build.sh" --target ombra_gui_tests >/dev/null
  mkdir -p "$(dirname "$OUT")"
  TMP_HOME="$(mktemp -d)"
  trap 'rm -rf "$TMP_HOME"' EXIT
  HOME="$TMP_HOME" OMBRA_LOOPBACK_ONLY=1 OMBRA_IMPORT_WINDOW_PICTURE="$OUT" \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD/ombra_gui_tests" \
    --gtest_filter='ImportWindowTest.AsksForTheLogin*' >/dev/null
  echo "$OUT"
  exit 0
fi

CASE=""
if [[ "${1:-}" == library ]]; then CASE=library; shift; fi
DEFAULT_NAME="${CASE:-main}-window"
OUT="${1:-$BUILD/screenshots/$DEFAULT_NAME.png}"
"$ROOT/scripts/build.sh" --target ombra >/dev/null
mkdir -p "$(dirname "$OUT")"

TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT
export HOME="$TMP_HOME" XDG_CONFIG_HOME="$TMP_HOME/.config" XDG_DATA_HOME="$TMP_HOME/.local/share"
export XDG_RUNTIME_DIR="$TMP_HOME/run" OMBRA_SUPPORT_DIR="$TMP_HOME/support" OMBRA_LOOPBACK_ONLY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

SHOW=""
if [[ "$CASE" == library ]]; then
  SHOW="$TMP_HOME/Library.omb"
  cp "$ROOT/fuzz/corpus/fuzz_show_file/new-show.omb" "$SHOW"
  sqlite3 "$SHOW" "
    INSERT INTO Cuelists(Name, Number, Folder) VALUES('Opening', 1, ''), ('Act 1', 2, 'Acts'), ('Act 2', 3, 'Acts');
    INSERT INTO Looks(Name, Number, Folder) VALUES('Warm wash', 1, ''), ('Blackout', 2, ''),
      ('Sunset', 3, 'Scene 2'), ('Red', 1, 'Colours'), ('Blue', 2, 'Colours'), ('Centre', 3, '');
    UPDATE Looks SET IsPalette=1 WHERE Name IN ('Red', 'Blue', 'Centre');
    INSERT INTO Groups(Name, Number, Folder, IsLibraryGroup) VALUES('Front', 1, '', 1), ('Back', 2, 'Rig', 1);"
fi

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" ${2:+"$2"} & pid=$!
  sleep "${OMBRA_SCREENSHOT_DELAY:-5}"
  import -window root "$1"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' "$BUILD/ombra" "$OUT" "$SHOW"
echo "$OUT"
