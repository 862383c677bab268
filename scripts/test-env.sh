# Sourced by the scripts that run the tests and the fuzz targets: loopback only, and a
# throw-away home, settings, support and runtime folder, removed when the script
# ends, so that no run reads or writes the user's own. The single-instance sockets
# and the web view's desktop settings (dconf) go to the runtime folder. The sound
# system has no devices (scripts/test-alsa.conf).
export OMBRA_LOOPBACK_ONLY=1
TEST_HOME="$(mktemp -d)"
# The help window's WebKit processes may outlive the test that started them by a few
# seconds and then write their storage into this home: they are waited for (and
# ended after 10 s) before it is removed, so that no folder is made again after it.
# Never fails (the scripts run with -e and pipefail): processes come and go while
# /proc is read.
leftover_processes() {
  { grep -lzxF "HOME=$TEST_HOME" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3
}
remove_test_home() {
  local pids
  for _ in $(seq 100); do
    pids="$(leftover_processes)"
    [ -z "$pids" ] && break
    sleep 0.1
  done
  pids="$(leftover_processes)"
  # shellcheck disable=SC2086 # a list of process ids
  if [ -n "$pids" ]; then kill -9 $pids 2>/dev/null || true; fi
  rm -rf "$TEST_HOME"
}
trap remove_test_home EXIT
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share" XDG_CONFIG_HOME="$TEST_HOME/.config"
export OMBRA_SUPPORT_DIR="$TEST_HOME/support" XDG_RUNTIME_DIR="$TEST_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ALSA_CONFIG_PATH="$ROOT/scripts/test-alsa.conf"
