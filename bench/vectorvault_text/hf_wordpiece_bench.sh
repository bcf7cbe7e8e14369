#!/usr/bin/env bash
# Runs Hugging Face's tokenizers (npm tokenizers@0.23.2, pinned and checked, no install scripts; kept in the
# per-user cache) on the benchmark's texts: one call per whole text (one thread), then a batch of lines on one
# thread and on every core.
#   hf_wordpiece_bench.sh <vocabulary> <text files...>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
vocab=$1
shift
command -v node >/dev/null && command -v npm >/dev/null || { echo "  node and npm are not installed: skipped"; exit 0; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillwork-bench/tokenizers-0.23.2
if [[ ! -f $cache/.done ]]; then
    rm -rf "$cache" && mkdir -p "$cache"
    if ! (cd "$cache" && npm pack --silent --ignore-scripts tokenizers@0.23.2 >/dev/null 2>&1); then
        echo "  fetching npm tokenizers@0.23.2 failed: skipped"
        exit 0
    fi
    echo "d5196036d6e7ef5934659618ef8f911080bf95f6ba6a2e42c243196a0ea50bc4  $cache/tokenizers-0.23.2.tgz" |
        sha256sum -c --quiet
    tar -xzf "$cache/tokenizers-0.23.2.tgz" -C "$cache" && rm -f "$cache/tokenizers-0.23.2.tgz"
    touch "$cache/.done"
fi
echo "  one call per text, one thread:"
TOKENIZERS_PARALLELISM=false node "$here/hf_wordpiece_bench.mjs" "$cache/package" "$vocab" whole "$@"
echo "  batch of lines, one thread:"
TOKENIZERS_PARALLELISM=false node "$here/hf_wordpiece_bench.mjs" "$cache/package" "$vocab" batch "$@"
echo "  batch of lines, $(nproc) cores:"
TOKENIZERS_PARALLELISM=true node "$here/hf_wordpiece_bench.mjs" "$cache/package" "$vocab" batch "$@"
