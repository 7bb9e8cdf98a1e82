// The language of the gallery's pages, on every page: the gallery is
// written in each language of the catalogues (NAME.html in English,
// NAME.LANGUAGE.html in the others), and each page links to its others
// (nav.languages, which works without scripts too). A reader's choice of
// one is kept in the browser's storage ("suite-language"); without one,
// the first of the browser's languages (navigator.languages) that the
// gallery has is theirs, English when it has none of them. A page in
// another language than that takes the reader to its page in that one at
// once. A classic script of its own, in the head, so that it acts before
// the page is drawn; the rest of the page scripts speak the page's language
// (words.js).
(function () {
  const key = "suite-language";
  const own = document.documentElement.lang || "en";
  const stored = () => {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;  // storage refused: the browser's languages decide
    }
  };
  const links = () => Array.from(document.querySelectorAll("nav.languages a[hreflang]"));

  document.addEventListener("click", (e) => {
    const link = e.target.closest && e.target.closest("nav.languages a[hreflang]");
    if (!link) return;
    try {
      localStorage.setItem(key, link.hreflang);
    } catch (error) {
      // Not kept: the link still leads to the page.
    }
  });

  document.addEventListener("DOMContentLoaded", () => {
    const offered = links().map((a) => a.hreflang);
    let wanted = stored();
    if (!offered.includes(wanted)) {
      const asked = (navigator.languages || [navigator.language || ""])
        .map((tag) => String(tag).toLowerCase().split("-")[0]);
      wanted = asked.find((language) => offered.includes(language)) || "en";
    }
    if (wanted === own) return;
    const other = links().find((a) => a.hreflang === wanted);
    if (other) location.replace(other.href + location.hash);
  });
})();
