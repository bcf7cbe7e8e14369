#!/usr/bin/env bash
# Builds Quillwork (installing what is missing) and starts it in the current desktop session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Quillwork is built but there is no display here: start build/bin/quillwork from a terminal inside your desktop session."
    exit 1
fi
exec "${QUILLWORK_BUILD_DIR:-$root/build}/bin/quillwork"
