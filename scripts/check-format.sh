#!/usr/bin/env bash
# Fails when clang-format (the repository's .clang-format) would change any C++ file.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
