#!/usr/bin/env bash
# Runs a command on an X server of its own and ends the server with it:
# with-xvfb.sh "SERVER ARGUMENTS" COMMAND [ARGUMENTS]; the command's status is kept.
# Xvfb picks a free display itself and writes its number once it takes connections
# (-displayfd). xvfb-run instead waits for a ready signal, and hangs for good when
# the signal comes before its wait begins, as it can on a loaded machine.
set -uo pipefail
server_args="$1"
shift
display_file="$(mktemp)"
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 $server_args -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 1200); do
  [ "$(wc -l <"$display_file")" -ge 1 ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
display="$(head -n 1 "$display_file")"
if [ -z "$display" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
