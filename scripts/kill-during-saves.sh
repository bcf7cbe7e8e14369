#!/usr/bin/env bash
# Kills a process that saves the memory file with SIGKILL at random moments, a thousand times (or $1), and after
# each kill does what the next load does: removes what the killed save left and reads the file. Every file must
# read whole (all 2,000 records, or no file before the first save) and no temporary file may survive the load.
# Not part of the test suite: it takes several minutes. Build first (scripts/build.sh --test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLWORK_BUILD_DIR:-$root/build}
saver="$build/bin/memory_file_saver"
kills=${1:-1000}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
leftovers=0
for ((i = 1; i <= kills; i++)); do
    "$saver" "$folder" save &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    result=$("$saver" "$folder" check) || { echo "kill $i: $result"; exit 1; }
    read -r word records removed <<<"$result"
    if [[ $word != ok ]] || { [[ $records != 0 ]] && [[ $records != 2000 ]]; }; then
        echo "kill $i: $result"
        exit 1
    fi
    leftovers=$((leftovers + removed))
    if compgen -G "$folder/.Quillwork.dat.*.partial" >/dev/null; then
        echo "kill $i: a temporary file survived the load"
        exit 1
    fi
done
echo "$kills kills: every memory file read whole; $leftovers temporary files of killed saves removed at the load"
