# Sourced by the sanitizer and fuzz scripts: the clang build folder and how the
# sanitizers report. Every finding stops the process with a stack trace.
SAN_BUILD="${OMBRA_SAN_BUILD_DIR:-$ROOT/build-san}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=$ROOT/scripts/ubsan-suppressions.txt"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan-suppressions.txt:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# Every fuzz target: fuzz/fuzz_<name>.cpp.
FUZZ_TARGETS=()
for f in "$ROOT"/fuzz/fuzz_*.cpp; do FUZZ_TARGETS+=("$(basename "$f" .cpp)"); done

# Configures and builds the given targets with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets.
build_sanitized() {
  CC=clang-14 CXX=clang++-14 OMBRA_BUILD_DIR="$SAN_BUILD" \
    OMBRA_CMAKE_ARGS="-DOMBRA_SANITIZE=address,undefined -DOMBRA_FUZZ=ON" \
    "$ROOT/scripts/build.sh" --target "$@"
}
