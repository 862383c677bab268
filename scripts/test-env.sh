# Sourced by the scripts that run the tests and the fuzz targets: loopback only, and a
# throw-away home, settings, support and runtime folder, removed when the script
# ends, so that no run reads or writes the user's own. The single-instance sockets
# and the web view's desktop settings (dconf) go to the runtime folder. The sound
# system has no devices (scripts/test-alsa.conf).
export OMBRA_LOOPBACK_ONLY=1
TEST_HOME="$(mktemp -d)"
# Every process the run starts carries OMBRA_TEST_RUN, whatever home a test gives it
# (the help window's WebKit processes carry the test's own temporary home, and may
# outlive the test that started them by a few seconds, then write their storage
# there): those still running when the script ends are waited for (and ended after
# 10 s) before this home is removed, so that no folder is made again after it. The
# search runs without what it looks for in its own environment, so that it never
# finds itself, and never fails (the scripts run with -e and pipefail): processes
# come and go while /proc is read.
export OMBRA_TEST_RUN="$TEST_HOME"
leftover_processes() {
  local found file pid
  found="$(env -u OMBRA_TEST_RUN HOME=/ grep -lzxF -e "OMBRA_TEST_RUN=$TEST_HOME" -e "HOME=$TEST_HOME" \
    /proc/[0-9]*/environ 2>/dev/null || true)"
  for file in $found; do
    pid="${file#/proc/}"
    pid="${pid%/environ}"
    [ "$pid" = "$$" ] || echo "$pid"
  done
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
# The tests' own temporary folders (a test's home among them, where its web view's
# processes may still write after the test removed it) lie inside this home, so that
# they go with it once those processes have ended.
export TMPDIR="$TEST_HOME/tmp"
mkdir -p "$TMPDIR"
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share" XDG_CONFIG_HOME="$TEST_HOME/.config"
export OMBRA_SUPPORT_DIR="$TEST_HOME/support" XDG_RUNTIME_DIR="$TEST_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ALSA_CONFIG_PATH="$ROOT/scripts/test-alsa.conf"
