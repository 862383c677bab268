# Sourced by the scripts that run the tests and the fuzz targets: loopback only, and a
# throw-away home, settings, support and runtime folder, removed when the script
# ends, so that no run reads or writes the user's own. The single-instance sockets
# and the web view's desktop settings (dconf) go to the runtime folder. The sound
# system has no devices (scripts/test-alsa.conf).
export OMBRA_LOOPBACK_ONLY=1
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share" XDG_CONFIG_HOME="$TEST_HOME/.config"
export OMBRA_SUPPORT_DIR="$TEST_HOME/support" XDG_RUNTIME_DIR="$TEST_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ALSA_CONFIG_PATH="$ROOT/scripts/test-alsa.conf"
