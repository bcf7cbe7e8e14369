#!/usr/bin/env bash
# Writes bert_reference.json, the expected tokens of every text of bert_corpus.json, with Hugging Face's
# tokenizers from npm (pinned, checked, no install scripts). Run it again after changing the corpus:
#   tests/vectorvault/tokenizers/data/make_bert_reference.sh [vocabulary file, default build/bin's bundle]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
vocab=${1:-${QUILLWORK_BUILD_DIR:-$root/build}/bin/Vectorvault_Vectorvault.bundle/bert_tokenizer_vocab.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent --ignore-scripts tokenizers@0.23.2 >/dev/null)
echo "d5196036d6e7ef5934659618ef8f911080bf95f6ba6a2e42c243196a0ea50bc4  $work/tokenizers-0.23.2.tgz" | sha256sum -c --quiet
tar -xzf "$work/tokenizers-0.23.2.tgz" -C "$work"
node "$here/bert_reference.mjs" "$work/package" "$vocab" "$here/bert_corpus.json" "$here/bert_reference.json"
