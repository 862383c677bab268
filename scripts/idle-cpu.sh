#!/usr/bin/env bash
# What ombra costs while nobody uses it: starts the real program on a virtual X
# display with a throw-away user folder and a small show (8 dimmers, Art-Net to
# 127.0.0.1 at 40 frames a second, nothing playing, only the main window), lets it
# settle, then reports the CPU time of each of its threads over the measuring time
# as a percentage of one core, from /proc/<pid>/task/*/stat.
#   idle-cpu.sh [seconds]    measuring time, 20 s by default
# Needs Xvfb and sqlite3; builds ombra when it is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
SECONDS_MEASURED="${1:-20}"
SETTLE="${OMBRA_IDLE_SETTLE:-8}"

[[ -x "$BUILD/ombra" ]] || "$ROOT/scripts/build.sh" --target ombra >/dev/null

TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT
export HOME="$TMP_HOME" XDG_CONFIG_HOME="$TMP_HOME/.config" XDG_DATA_HOME="$TMP_HOME/.local/share"
export XDG_RUNTIME_DIR="$TMP_HOME/run" OMBRA_SUPPORT_DIR="$TMP_HOME/support" OMBRA_LOOPBACK_ONLY=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

SHOW="$TMP_HOME/idle.omb"
cp "$ROOT/fuzz/corpus/fuzz_show_file/patched-show.omb" "$SHOW"
sqlite3 "$SHOW" "DELETE FROM PatchedFixtures;
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)
  INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber)
    SELECT 9000101, 'Dimmer ' || i, 0, i - 1, i FROM n;
  DELETE FROM Things WHERE Name IN ('DmxOutput', 'DmxRefreshRate');
  INSERT INTO Things(Name, Value) VALUES('DmxOutput', 'ARTNET|1|6454|127.0.0.1|0|0'), ('DmxRefreshRate', '40');"

# Prints "tid ticks name" for every thread of the process.
MEASURE='
ticks() {
  for stat in /proc/"$1"/task/*/stat; do
    [ -r "$stat" ] || continue
    line=$(cat "$stat" 2>/dev/null) || continue
    name=${line#*(}; name=${name%)*}
    rest=${line##*) }
    set -- $rest
    # after the name: state is field 3, utime 14 and stime 15 of the whole line
    tid=${stat%/stat}; tid=${tid##*/}
    echo "$tid $(( ${12} + ${13} )) $name"
  done
}
"$0" "$1" & pid=$!
sleep "$2"
ticks "$pid" > "$4/before"
start=$(date +%s.%N)
sleep "$3"
ticks "$pid" > "$4/after"
end=$(date +%s.%N)
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "$start $end" > "$4/span"
'
"$ROOT/scripts/with-xvfb.sh" "-screen 0 1600x1000x24" bash -c "$MEASURE" "$BUILD/ombra" "$SHOW" "$SETTLE" "$SECONDS_MEASURED" \
  "$TMP_HOME" >/dev/null 2>&1

HZ="$(getconf CLK_TCK)"
read -r START END < "$TMP_HOME/span"
awk -v hz="$HZ" -v start="$START" -v end="$END" '
  FNR == NR { before[$1] = $2; next }
  {
    tid = $1; used = $2 - (tid in before ? before[tid] : 0)
    name = $3; for (i = 4; i <= NF; ++i) name = name " " $i
    pct = 100.0 * used / hz / (end - start)
    total += pct
    printf "%6.2f %%  %-8s %s\n", pct, tid, name
  }
  END { printf "%6.2f %%  total of one core over %.1f s\n", total, end - start }
' "$TMP_HOME/before" "$TMP_HOME/after" | sort -rn
