// Tokenizes every text of a corpus with Hugging Face's tokenizers (the Rust implementation behind its Node
// binding) set up as BERT base uncased: BERT normalizer, BERT pre-tokenizer, WordPiece with "[UNK]" and 100, and
// the special tokens.
//   node bert_reference.mjs <tokenizers package folder> <vocabulary> <corpus.json> <reference.json>
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';

const [packageDir, vocabPath, corpusPath, outPath] = process.argv.slice(2);
const hf = createRequire(import.meta.url)(`${packageDir}/index.js`);

const vocab = {};
readFileSync(vocabPath, 'utf8').split('\n').filter((line) => line.length > 0).forEach((token, id) => {
    vocab[token] = id;
});
const tokenizer = new hf.Tokenizer(hf.WordPiece.init(vocab, { unkToken: '[UNK]', maxInputCharsPerWord: 100 }));
tokenizer.setNormalizer(hf.bertNormalizer({ cleanText: true, handleChineseChars: true, stripAccents: true,
                                            lowercase: true }));
tokenizer.setPreTokenizer(hf.bertPreTokenizer());
// The special tokens stay whole; the corpus puts them only between blanks, where this equals keeping a
// whitespace-separated piece whole.
tokenizer.addSpecialTokens(['[UNK]', '[SEP]', '[PAD]', '[CLS]', '[MASK]']);

const corpus = JSON.parse(readFileSync(corpusPath, 'utf8'));
const reference = [];
for (const text of corpus) {
    const encoding = await tokenizer.encode(text, null, { addSpecialTokens: false });
    reference.push({ text, tokens: encoding.getTokens() });
}
writeFileSync(outPath, JSON.stringify(reference, null, 1) + '\n');
