#!/usr/bin/env bash
# Builds Quillwork (installing what is missing), installs it for you alone (~/.local: the program, its launcher entry
# in your desktop's menu and its icon) and starts it in the current desktop session. Run it as yourself: it asks for
# root rights (sudo) only to install the Debian packages that are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}
prefix=${QUILLWORK_PREFIX:-$HOME/.local}
if [[ $(id -u) -eq 0 ]]; then
    echo "Quillwork is a desktop program for your own session: run scripts/run.sh as your user, not as root" >&2
    echo "(it uses sudo only to install missing packages; without sudo, run scripts/install-deps.sh as root first)." >&2
    exit 1
fi
"$root/scripts/build.sh"
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "Quillwork is installed in $prefix: start it later from your desktop's menu (Quillwork) or with $prefix/bin/quillwork."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "There is no display here: start $prefix/bin/quillwork from a terminal inside your desktop session."
    exit 1
fi
exec "$prefix/bin/quillwork"
