#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer) in a build tree of their own and runs each for a
# bounded time, side by side; any crash, sanitizer report or leak fails the run.
#   scripts/fuzz.sh [seconds per target]     (default: $QUILLWORK_FUZZ_SECONDS, else 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}
fuzz_build=${QUILLWORK_FUZZ_BUILD_DIR:-$build-fuzz}
seconds=${1:-${QUILLWORK_FUZZ_SECONDS:-60}}

mkdir -p "$build/assets"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLWORK_BUILD_FUZZ=ON -DQUILLWORK_BUILD_TESTS=OFF -DQUILLWORK_BUILD_BENCH=OFF \
    -DQUILLWORK_ASSET_DIR="$build/assets" >/dev/null
cmake --build "$fuzz_build" --target quillwork_fuzzers --parallel "$(nproc)"

pids=()
names=()
for target in "$fuzz_build"/bin/fuzz_*; do
    [[ -x $target ]] || continue
    name=$(basename "$target")
    work=$fuzz_build/runs/$name
    rm -rf "$work" && mkdir -p "$work/corpus"
    [[ -d $root/fuzz/corpus/$name ]] && cp -r "$root/fuzz/corpus/$name/." "$work/corpus/"
    (cd "$work" && "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 corpus >"$work/log" 2>&1) &
    pids+=($!)
    names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: no crash or leak in ${seconds}s ($(grep -o 'cov: [0-9]*' "$fuzz_build/runs/${names[$i]}/log" | tail -1))"
    else
        echo "fuzz ${names[$i]}: FAILED, see $fuzz_build/runs/${names[$i]}/log"
        tail -40 "$fuzz_build/runs/${names[$i]}/log"
        failed=1
    fi
done
exit $failed
