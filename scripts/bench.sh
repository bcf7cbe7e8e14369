#!/usr/bin/env bash
# Builds Quillwork with its benchmarks (installing what is missing) and runs every benchmark in bench/: times of the
# user's roads and of the library against references, and the resident memory across 50 memorizes
# (bench_memory_resident). The README's Performance section gives their figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" --test
for b in "$build"/bin/bench_*; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
