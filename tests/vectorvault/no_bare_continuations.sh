#!/usr/bin/env bash
# Fails, naming each object file, when an object references QFutureInterfaceBase::setContinuation: an object does
# exactly when it calls Qt's own QFuture::then, onFailed, onCanceled or QtFuture::whenAll, which Qt 6.4.2 can run
# twice. Every continuation goes through vectorvault/Continuation.h instead.
#   no_bare_continuations.sh <file that lists the object files, one a line>
set -euo pipefail
symbol=_ZN20QFutureInterfaceBase15setContinuation

objects=()
while IFS= read -r object; do
    [[ -n $object ]] && objects+=("$object")
done <"$1"
if ((${#objects[@]} == 0)); then
    echo "No object files are listed in $1." >&2
    exit 2
fi
# An object not built yet would pass unchecked: the guard runs after the whole build, or fails.
missing=0
for object in "${objects[@]}"; do
    if [[ ! -e $object ]]; then
        echo "Not built, so not checked: $object" >&2
        missing=1
    fi
done
((missing == 0)) || exit 2

found=$(printf '%s\0' "${objects[@]}" | xargs -0 nm -A -- | grep -F "$symbol" | cut -d: -f1 | sort -u || true)
if [[ -n $found ]]; then
    echo "These objects call Qt's own continuations (QFuture::then, onFailed, onCanceled, QtFuture::whenAll)," \
        "which Qt 6.4.2 can run twice; use vectorvault/Continuation.h instead:" >&2
    echo "$found" >&2
    exit 1
fi
echo "${#objects[@]} object files checked: none calls Qt's own continuations."
