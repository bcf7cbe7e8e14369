// Throughput of Hugging Face's tokenizers (Rust, through its Node binding) set up as BERT base uncased, on the
// texts of the C++ benchmark.
//   node hf_wordpiece_bench.mjs <tokenizers package folder> <vocabulary> <mode: whole|batch> <text files...>
import { createRequire } from 'node:module';
import { readFileSync, statSync } from 'node:fs';
import { basename } from 'node:path';

const [packageDir, vocabPath, mode, ...files] = process.argv.slice(2);
const hf = createRequire(import.meta.url)(`${packageDir}/index.js`);
const vocab = {};
readFileSync(vocabPath, 'utf8').split('\n').filter((line) => line.length > 0).forEach((token, id) => {
    vocab[token] = id;
});
const tokenizer = new hf.Tokenizer(hf.WordPiece.init(vocab, { unkToken: '[UNK]', maxInputCharsPerWord: 100 }));
tokenizer.setNormalizer(hf.bertNormalizer({ cleanText: true, handleChineseChars: true, stripAccents: true,
                                            lowercase: true }));
tokenizer.setPreTokenizer(hf.bertPreTokenizer());

for (const file of files) {
    const text = readFileSync(file, 'utf8');
    const megabytes = statSync(file).size / 1e6;
    let best = Infinity;
    let tokens = 0;
    for (let run = 0; run < 3; ++run) {
        // Only the encoding is timed; reading the ids back into JavaScript is not.
        const start = process.hrtime.bigint();
        const encodings = mode === 'whole' ? [await tokenizer.encode(text, null, { addSpecialTokens: false })]
                                           : await tokenizer.encodeBatch(text.split('\n'), { addSpecialTokens: false });
        best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
        tokens = encodings.reduce((sum, e) => sum + e.getIds().length, 0);
    }
    console.log(`  ${basename(file).padEnd(22)} ${(megabytes / best).toFixed(1).padStart(7)} MB/s  (${tokens} tokens)`);
}
