#!/usr/bin/env bash
# Builds the tests labelled "leak-checked" (the core, the memory and the vector library) with AddressSanitizer and
# leak detection in a build tree of their own and runs them; any sanitizer report or leak fails the run.
#   scripts/leak-check.sh [ctest arguments]     (for example -R SimilarityIndex)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}
asan_build=${QUILLWORK_ASAN_BUILD_DIR:-$build-asan}

mkdir -p "$build/assets"
cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLWORK_SANITIZE=ON \
    -DQUILLWORK_BUILD_BENCH=OFF -DQUILLWORK_ASSET_DIR="$build/assets" >/dev/null
# A test's target has the test's name; only those are built.
mapfile -t tests < <(ctest --test-dir "$asan_build" -N -L leak-checked | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build "$asan_build" --parallel "$(nproc)" --target "${tests[@]}"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0
ctest --test-dir "$asan_build" -L leak-checked --output-on-failure --parallel "$(nproc)" "$@"
