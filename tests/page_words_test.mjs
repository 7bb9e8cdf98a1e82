// The page scripts' words (tools/gallery/web/words.js) on the catalogues as
// the build compiles them for the bundle (catalogues.js of the page
// scripts), under Node: for a table of numbers, the form trN gives in each
// language is the one the language's grammar asks for, filled in; tr gives
// the catalogue's text, and the text itself where a catalogue has none.
//
//   node page_words_test.mjs ESBUILD WORDS_JS CATALOGUES_JS OUTPUT_DIR
//
// words.js is bundled here by esbuild with the build's catalogues, as the
// page scripts' build bundles it, into an ES module of OUTPUT_DIR.
import {execFileSync} from "node:child_process";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

const [esbuild, words, catalogues, output] = process.argv.slice(2);
mkdirSync(output, {recursive: true});
const bundle = join(output, "words.mjs");
execFileSync(esbuild, [words, "--bundle", "--format=esm", "--log-level=warning",
                       `--alias:suite-catalogues=${catalogues}`, `--outfile=${bundle}`]);
let language = "en";
globalThis.document = {documentElement: {get lang() { return language; }}};
const {fill, tr, trN} = await import(pathToFileURL(bundle).href);

// The forms, as a reader of each language writes them: each row a number
// and what the pages must say.
const rows = [
  ["hr", 1, "1 slučaj prošao"], ["hr", 2, "2 slučaja prošla"], ["hr", 4, "4 slučaja prošla"],
  ["hr", 5, "5 slučajeva prošlo"], ["hr", 11, "11 slučajeva prošlo"],
  ["hr", 12, "12 slučajeva prošlo"], ["hr", 14, "14 slučajeva prošlo"],
  ["hr", 21, "21 slučaj prošao"], ["hr", 22, "22 slučaja prošla"],
  ["hr", 0, "0 slučajeva prošlo"], ["hr", 111, "111 slučajeva prošlo"],
  ["hr", 101, "101 slučaj prošao"],
  ["en", 1, "1 passed"], ["en", 2, "2 passed"], ["en", 0, "0 passed"],
];
const failures = [];
for (const [lang, n, expected] of rows) {
  language = lang;
  const said = fill(trN("{} passed", "{} passed", n), n);
  if (said !== expected) failures.push(`${lang} ${n}: ${JSON.stringify(said)}, expected ${JSON.stringify(expected)}`);
}
// Texts, and what a language without a catalogue (or a text without a
// translation) shows: English.
const texts = [
  ["hr", () => tr("Check"), "Provjeri"],
  ["hr", () => fill(tr("step {} of {}: line {} of {}"), 1, 9, 14, "main"), "korak 1 od 9: redak 14 funkcije main"],
  ["hr", () => tr("a text no catalogue has"), "a text no catalogue has"],
  ["en", () => tr("Check"), "Check"],
  ["de", () => tr("Check"), "Check"],
  ["de", () => fill(trN("{} error", "{} errors", 3), 3), "3 errors"],
  ["de", () => fill(trN("{} error", "{} errors", 1), 1), "1 error"],
  ["hr", () => fill(trN("{} error", "{} errors", 3), 3), "3 pogreške"],
  ["hr", () => fill(trN("{} error", "{} errors", 25), 25), "25 pogrešaka"],
];
for (const [lang, say, expected] of texts) {
  language = lang;
  const said = say();
  if (said !== expected) failures.push(`${lang}: ${JSON.stringify(said)}, expected ${JSON.stringify(expected)}`);
}
for (const failure of failures) console.log("FAIL " + failure);
console.log(`the page scripts' words: ${rows.length + texts.length} rows, ${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
