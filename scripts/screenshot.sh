#!/usr/bin/env bash
# Starts ombra on a virtual X display with a fresh user folder and saves a picture
# of the screen once the splash has gone. Needs Xvfb, ImageMagick's import,
# xdotool and sqlite3.
#   screenshot.sh [out]                  the main window (build/screenshots/main-window.png)
#   screenshot.sh library [out]          a show of cuelists, looks, palettes and groups in
#                                        folders, with the Library window that opens with it
#   screenshot.sh --patch SHOW.omb [out] that show on start: one without patched fixtures
#                                        comes up with the patch window and its hint
#   screenshot.sh --devices [out]        a show of dimmers, pars and washes, its Device Browser
#                                        opened through the main window's button, devices 2,
#                                        12 and 13 selected with highlight and live output on
#   screenshot.sh --cuelist SHOW.omb [out] that show with the cuelist editor opened through the
#                                        main window's button and its first cuelist loaded
#                                        from the Library window
#   screenshot.sh --programmer SHOW.omb [out]
#                                        that show (with patched fixtures) and the programmer
#                                        opened through the main window's button, with the
#                                        Device Browser's first three devices selected
#   screenshot.sh --import-window [out]  the fixture import window browsing a manufacturer
#                                        of a loopback fixture server, drawn by its window test
#   screenshot.sh --show-control SHOW.omb [out]
#                                        that show with buttons, faders and a snapshot added,
#                                        its Show Control window opened by the main window's button
#   screenshot.sh --preferences SHOW.omb [out]  a copy of that show with two DMX outputs, its
#                                        Preferences window opened through the File menu on
#                                        the DMX Outputs tab
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"

CASE=main
SHOW=""
case "${1:-}" in
  library) CASE=library; shift ;;
  --patch) CASE=patch; SHOW="$(realpath "$2")"; shift 2 ;;
  --devices) CASE=devices; shift ;;
  --programmer) CASE=programmer; SHOW="$(realpath "$2")"; shift 2 ;;
  --import-window) CASE=import; shift ;;
  --cuelist) CASE=cuelist; SHOW="$(realpath "$2")"; shift 2 ;;
  --show-control) CASE=show-control; SHOW="$(realpath "$2")"; shift 2 ;;
  --preferences) CASE=preferences; SHOW="$(realpath "$2")"; shift 2 ;;
esac
OUT="${1:-$BUILD/screenshots/$CASE-window.png}"
mkdir -p "$(dirname "$OUT")"

TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT

if [[ "$CASE" == import ]]; then
  "$ROOT/scripts/build.sh" --target ombra_gui_tests >/dev/null
  HOME="$TMP_HOME" OMBRA_LOOPBACK_ONLY=1 OMBRA_IMPORT_WINDOW_PICTURE="$OUT" \
    "$ROOT/scripts/with-xvfb.sh" "-screen 0 1600x1000x24" "$BUILD/ombra_gui_tests" \
    --gtest_filter='ImportWindowTest.AsksForTheLogin*' >/dev/null
  echo "$OUT"
  exit 0
fi

"$ROOT/scripts/build.sh" --target ombra >/dev/null
export HOME="$TMP_HOME" XDG_CONFIG_HOME="$TMP_HOME/.config" XDG_DATA_HOME="$TMP_HOME/.local/share"
export XDG_RUNTIME_DIR="$TMP_HOME/run" OMBRA_SUPPORT_DIR="$TMP_HOME/support" OMBRA_LOOPBACK_ONLY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Clicks made once the program is up, as xdotool arguments per line.
CLICKS=""
case "$CASE" in
  library)
    SHOW="$TMP_HOME/Library.omb"
    cp "$ROOT/fuzz/corpus/fuzz_show_file/new-show.omb" "$SHOW"
    sqlite3 "$SHOW" "
      INSERT INTO Cuelists(Name, Number, Folder) VALUES('Opening', 1, ''), ('Act 1', 2, 'Acts'), ('Act 2', 3, 'Acts');
      INSERT INTO Looks(Name, Number, Folder) VALUES('Warm wash', 1, ''), ('Blackout', 2, ''),
        ('Sunset', 3, 'Scene 2'), ('Red', 1, 'Colours'), ('Blue', 2, 'Colours'), ('Centre', 3, '');
      UPDATE Looks SET IsPalette=1 WHERE Name IN ('Red', 'Blue', 'Centre');
      INSERT INTO Groups(Name, Number, Folder, IsLibraryGroup) VALUES('Front', 1, '', 1), ('Back', 2, 'Rig', 1);"
    ;;
  devices)
    SHOW="$TMP_HOME/devices.omb"
    cp "$ROOT/fuzz/corpus/fuzz_show_file/patched-show.omb" "$SHOW"
    sqlite3 "$SHOW" "DELETE FROM PatchedFixtures;
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
      INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber)
        SELECT 9000101, 'Dimmer ' || i, 0, i - 1, i FROM n
        UNION ALL SELECT 9000201, 'Par ' || (10 + i), 0, 10 + 3 * (i - 1), 10 + i FROM n WHERE i <= 4
        UNION ALL SELECT 9000501, 'Wash ' || (20 + i), 0, 30 + 11 * (i - 1), 20 + i FROM n WHERE i <= 2;"
    # The Device Browser comes up with the show, below the main window (its button
    # would close it again).
    CLICKS="sleep 2
mousemove 81 461 click 1
mousemove 81 668 keydown ctrl click 1 keyup ctrl
mousemove 125 668 keydown ctrl click 1 keyup ctrl
mousemove 48 343 click 1 sleep 0.3 mousemove 341 343 click 1 sleep 1"
    ;;
  cuelist)
    # The main window is at the top left; its fourth button opens the cuelist editor,
    # then the show's first cuelist is double-clicked in the Library window.
    CLICKS="mousemove 240 73 click 1 sleep 2
mousemove 1436 88 click --repeat 2 --delay 80 1 sleep 2"
    ;;
  programmer)
    # A copy, so the picture leaves the user's show as it was.
    cp "$SHOW" "$TMP_HOME/programmer.omb"
    SHOW="$TMP_HOME/programmer.omb"
    # Device Browser, its grid's first three cells, then the Programmer button.
    CLICKS="mousemove 107 73 click 1 sleep 2
mousemove 36 518 click 1
mousemove 126 518 keydown shift click 1 keyup shift sleep 0.5
mousemove 173 73 click 1 sleep 3"
    ;;
  show-control)
    cp "$SHOW" "$TMP_HOME/show-control.omb"
    SHOW="$TMP_HOME/show-control.omb"
    sqlite3 "$SHOW" "DELETE FROM PatchedFixtures;
      INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber)
        VALUES(9000101, 'Dimmer 1', 0, 0, 1), (9000101, 'Dimmer 2', 0, 1, 2);
      INSERT INTO Looks(Name, Number, Folder) VALUES('Warm wash', 901, ''), ('Blackout', 902, ''), ('Sunset', 903, '');
      INSERT INTO Cuelists(Name, Number, Folder) VALUES('Chase', 901, '');
      INSERT INTO ShowControls(LookID, CuelistID, PositionInGrid, IsButton, RadioGroup, Momentary, Name)
        SELECT LookID, -1, Number - 901, 1, 1, 0, '' FROM Looks WHERE Number >= 901
        UNION ALL SELECT LookID, -1, 5, 1, 0, 1, 'Strobe' FROM Looks WHERE Number = 902
        UNION ALL SELECT -1, CuelistID, 7, 1, 0, 0, '' FROM Cuelists WHERE Number = 901
        UNION ALL SELECT LookID, -1, 0, 0, 0, 0, 'House' FROM Looks WHERE Number = 901
        UNION ALL SELECT -1, CuelistID, 1, 0, 0, 0, '' FROM Cuelists WHERE Number = 901;
      INSERT INTO Snapshots(Name, PositionInGrid) VALUES('Opening', 0);"
    # The fifth button of the main window opens Show Control.
    CLICKS="${OMBRA_SHOW_CONTROL_CLICKS:-mousemove 311 73 click 1 sleep 2}"
    ;;
  preferences)
    cp "$SHOW" "$TMP_HOME/preferences.omb"
    SHOW="$TMP_HOME/preferences.omb"
    sqlite3 "$SHOW" "DELETE FROM Things WHERE Name='DmxOutput';
      INSERT INTO Things(Name, Value) VALUES('DmxOutput', 'ARTNET|3|6454|127.0.0.1|0|0'),
        ('DmxOutput', 'ARTNET|4|6454|255.255.255.255|0|2');"
    # File menu, its Preferences item, then the DMX Outputs tab.
    CLICKS="mousemove 24 36 click 1 sleep 1
mousemove 56 147 click 1 sleep 2
mousemove 101 38 click 1 sleep 1"
    ;;
esac

"$ROOT/scripts/with-xvfb.sh" "-screen 0 1600x1000x24" bash -c '
  "$0" ${2:+"$2"} & pid=$!
  sleep "${OMBRA_SCREENSHOT_DELAY:-5}"
  while IFS= read -r line; do
    [ -n "$line" ] && xdotool $line
  done <<< "$3"
  import -window root "$1"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' "$BUILD/ombra" "$OUT" "$SHOW" "$CLICKS"
echo "$OUT"
