#!/usr/bin/env bash
# Builds Quillwork and its tests (installing what is missing), starts the headless desktop session
# (Xvfb, window manager, tray host, D-Bus session with the accessibility bus, virtual microphone)
# and runs every test with CTest inside it, then stops that session. Extra arguments go to ctest (for example
# -R Settings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}

"$root/scripts/build.sh" --test
"$root/scripts/check-format.sh"
# The desktop lives as long as CTest: what this run started is stopped when CTest ends, whatever its outcome
# (QUILLWORK_KEEP_DESKTOP=1 keeps it, to look at a failure; scripts/desktop-session.sh stop ends it then).
"$root/scripts/desktop-session.sh" run ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
# The whole suite also runs the core, memory and vector-library tests again under AddressSanitizer with leak
# detection, and fuzzes (libFuzzer + AddressSanitizer, a bounded time per target); a selection does neither.
if (($# == 0)); then
    echo "== leak check: the core, memory and vector-library tests under AddressSanitizer (scripts/leak-check.sh)"
    "$root/scripts/leak-check.sh"
    echo "== fuzzing: each fuzz target for ${QUILLWORK_FUZZ_SECONDS:-60}s under AddressSanitizer (scripts/fuzz.sh)"
    "$root/scripts/fuzz.sh"
fi
