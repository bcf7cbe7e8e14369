#!/usr/bin/env bash
# Installs what is missing, fetches the model assets, configures and builds Quillwork into build/.
#   scripts/build.sh [--test]    --test also installs what the tests and benchmarks need, and builds them;
#                                without it only the program (and its resource bundle) is built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh" "$@"
"$root/scripts/fetch-assets.sh" "$build/assets"
cmake -S "$root" -B "$build" -G Ninja -DQUILLWORK_ASSET_DIR="$build/assets" >/dev/null
if [[ " $* " == *" --test "* ]]; then
    cmake --build "$build" --parallel "$(nproc)"
else
    cmake --build "$build" --parallel "$(nproc)" --target quillwork
fi
