#!/usr/bin/env bash
# Configures and builds Ombra into build/ (or $OMBRA_BUILD_DIR).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${OMBRA_BUILD_DIR:-$ROOT/build}"
TYPE="${OMBRA_BUILD_TYPE:-RelWithDebInfo}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
# Hits from another checkout of the same sources (CI builds in a fresh clone): the
# debug info then names the folder that first compiled each file.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Ninja for a new build folder (one made before keeps its generator): it starts a
# file as soon as its own inputs are there, where make waits for each library in
# turn, and keeps every core busy to the end of a cold build.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE="$TYPE" ${OMBRA_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j"${OMBRA_JOBS:-$(nproc)}" "$@"
