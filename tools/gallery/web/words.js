// The words of the pages, in the page's language: the texts the native
// tools translate too, from the same catalogues (po/LANGUAGE.po), compiled
// at build time into a module (tools/gallery/catalogue_module.py) that the
// bundle holds; a bundle loaded later takes them from gallery.js
// (bundles.js). A text for a person is tr("...") or, with a number,
// trN("{} case", "{} cases", n), whose "{}" fill() fills as the native
// tools' fill() does; po/CMakeLists.txt finds these for the catalogues.
//
// The page's language is that of its markup (<html lang>): the gallery
// writes each page in every language of the catalogues, NAME.html in
// English and NAME.LANGUAGE.html in the others (languages.js chooses
// among them).
import catalogues from "suite-catalogues";

export const pageLanguage = () => document.documentElement.lang || "en";

const catalogue = () => catalogues[pageLanguage()] || {plural: (n) => (n === 1 ? 0 : 1), texts: {}};

// The text with each "{}" replaced by the next of the values, in order.
export function fill(text, ...values) {
  let next = 0;
  return text.replace(/\{\}/g, (hole) => (next < values.length ? String(values[next++]) : hole));
}

// The text in the page's language; the text itself when the catalogue has none.
export function tr(text) {
  const found = catalogue().texts[text];
  return typeof found === "string" && found !== "" ? found : text;
}

// The form of a text for the number n, by the catalogue's Plural-Forms:
// fill(trN("{} case", "{} cases", n), n).
export function trN(singular, plural, n) {
  const c = catalogue();
  const forms = c.texts[singular];
  const form = Array.isArray(forms) ? forms[c.plural(n)] : undefined;
  return form || (n === 1 ? singular : plural);
}
