#!/usr/bin/env bash
# Runs again, as an ordinary user, the tests that touch file modes, owners or the user
# the tests run as, when the suite itself ran as root (as CI does): root reads and
# writes whatever a mode says, so a row that only root passes would go unseen, and
# every user of the README's test command is an ordinary one. The tests are found by
# what their files do (and by the test helpers they include), not listed by hand.
# Run as an ordinary user, it has nothing to add: the suite ran as one.
#   test-ordinary-user.sh [--list]   --list prints the suites it would run
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
USER_NAME="${OMBRA_TEST_USER:-ombra-tester}"

# What a test does that only root may do, or that root is never refused.
words='\b(chmod|fchmod|chown|fchown|lchown|chattr|umask|seteuid|setegid|setuid|setgid|geteuid|getuid|setReadOnly|setExecutePermission)\b|S_I[RWX](USR|GRP|OTH)'

suites() {
  local found headers added header
  cd "$ROOT/tests"
  found="$(grep -rlE "$words" --include='*.cpp' --include='*.h' . | sort -u)"
  # The files that include a helper found so, until no file is added.
  while :; do
    headers="$(grep -E '\.h$' <<<"$found" || true)"
    added="$found"
    for header in $headers; do
      added="$added"$'\n'"$(grep -rlE "#include \"[^\"]*\\b$(basename "$header")\"" --include='*.cpp' \
        --include='*.h' . || true)"
    done
    added="$(grep -v '^$' <<<"$added" | sort -u)"
    [ "$added" = "$found" ] && break
    found="$added"
  done
  # shellcheck disable=SC2086 # a list of files
  grep -hoE '^\s*TEST(_F|_P)?\(\s*[A-Za-z_][A-Za-z0-9_]*' $(grep -E '\.cpp$' <<<"$found") |
    sed -E 's/.*\(\s*//' | sort -u
}

list="$(suites)"
if [ "${1:-}" = "--list" ]; then
  echo "$list"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Running as $(id -un), an ordinary user: the suite ran as one already."
  exit 0
fi
if [ -z "$list" ]; then
  echo "No test touches file modes or owners." >&2
  exit 1
fi
id -u "$USER_NAME" >/dev/null 2>&1 ||
  useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
echo "As $USER_NAME, the suites: $(tr '\n' ' ' <<<"$list")"

# The user must reach the sources and the build: the folders above them that others
# may not enter (a clone in root's home) are opened for the run, then put back.
opened=()
scratch=""
put_back() {
  local entry
  for entry in "${opened[@]}"; do
    chmod "${entry%% *}" "${entry#* }" || true
  done
  [ -n "$scratch" ] && rm -rf "$scratch"
}
trap put_back EXIT
for path in "$ROOT" "$BUILD"; do
  folder="$path"
  while [ "$folder" != "/" ]; do
    mode="$(stat -c %a "$folder")"
    if [ $((8#$mode & 1)) -eq 0 ]; then
      chmod o+x "$folder"
      opened+=("$mode $folder")
    fi
    folder="$(dirname "$folder")"
  done
done

# The lists of tests are made (or made again, for a test program built since) by root,
# who may write in the build.
(cd "$BUILD" && ctest -N >/dev/null)
# ctest writes its logs beside the tests it runs: a folder of the user's own that
# takes the build's tests in (their paths are absolute).
scratch="$(mktemp -d)"
chmod 755 "$scratch"
echo "include(\"$BUILD/CTestTestfile.cmake\")" >"$scratch/CTestTestfile.cmake"
chown -R "$USER_NAME:" "$scratch"
regex="^([A-Za-z0-9_]+/)?($(paste -sd'|' <<<"$list"))\\."
runuser -u "$USER_NAME" -- bash -c '
  set -euo pipefail
  ROOT="$1"
  source "$ROOT/scripts/test-env.sh"
  cd "$2"
  "$1/scripts/with-xvfb.sh" "-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure -j"$3" -R "$4"' _ "$ROOT" "$scratch" "${OMBRA_JOBS:-$(nproc)}" "$regex"
