// The recorder's reading of a source (recorder.js): Clang's description
// of it (-ast-dump=json, cut to the student's declarations), the places
// in the text of its nodes, and the nodes the recorder looks for.
// The places Clang gives: an offset in the text, from a macro's expansion.
export const at = (loc) => (loc && (loc.offset ?? (loc.expansionLoc && loc.expansionLoc.offset)));
export const tokenLength = (loc) => (loc && (loc.tokLen ?? (loc.expansionLoc && loc.expansionLoc.tokLen)));
export const beginOf = (node) => at(node.range && node.range.begin);
export const endOf = (node) => {
  const end = node.range && node.range.end;
  return at(end) + (tokenLength(end) || 0);
};

// The dump of one source: the user's declarations are put into a namespace
// of their own, on the line of the last #include, so that the dump can be
// cut to them (-ast-dump-filter) without the standard headers' thousands.
export const USER_NAMESPACE = "__user";

export function describedSource(source) {
  // At the start of the first line after the last #include that is no
  // other directive: no line moves.
  const includes = [...source.matchAll(/^[ \t]*#[ \t]*include[^\n]*\n/gm)];
  let where = includes.length ? includes[includes.length - 1].index +
    includes[includes.length - 1][0].length : 0;
  while (/^[ \t]*#/.test(source.slice(where)) && source.indexOf("\n", where) >= 0) {
    where = source.indexOf("\n", where) + 1;
  }
  const opening = "namespace " + USER_NAMESPACE + " {";
  const text = source.slice(0, where) + opening + source.slice(where) + "\n}\n";
  // Clang's offsets count bytes of UTF-8; the text's, UTF-16 units.
  const index = [];
  for (let i = 0; i < text.length; i++) {
    const code = text.codePointAt(i);
    const bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    for (let b = 0; b < bytes; b++) index.push(i);
    if (code >= 0x10000) i++;
  }
  index.push(text.length);
  return {text, shift: (offset) => {
    const i = index[offset];
    return i >= where + opening.length ? i - opening.length : i;
  }};
}

// flags: how a student's version is compiled (the judge's check_settings).
export const astArguments = (file, flags) => ["clang++", ...flags, "-fsyntax-only", "-w",
  "-Xclang", "-ast-dump=json", "-Xclang", "-ast-dump-filter=" + USER_NAMESPACE + "::", file];

// The dump is one JSON object per declaration, one after another.
export function parseDumps(text) {
  const nodes = [];
  let depth = 0;
  let start = -1;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === "\\") i++;
      else if (c === "\"") inString = false;
    } else if (c === "\"") {
      inString = true;
    } else if (c === "{") {
      if (depth++ === 0) start = i;
    } else if (c === "}" && --depth === 0) {
      nodes.push(JSON.parse(text.slice(start, i + 1)));
    }
  }
  return nodes;
}

// Moves every offset of the dump back to the student's text.
export function shiftOffsets(node, shift) {
  if (Array.isArray(node)) {
    node.forEach((n) => shiftOffsets(n, shift));
  } else if (node && typeof node === "object") {
    if (typeof node.offset === "number") node.offset = shift(node.offset);
    for (const key in node) if (typeof node[key] === "object") shiftOffsets(node[key], shift);
  }
}

export const CONTROL = new Set(["IfStmt", "ForStmt", "WhileStmt", "DoStmt", "SwitchStmt",
  "CaseStmt", "DefaultStmt", "LabelStmt", "CXXForRangeStmt", "AttributedStmt"]);
export const NOT_SHOWN_STATEMENTS = {GotoStmt: "goto", CXXTryStmt: "try", IndirectGotoStmt: "goto"};

// The children of a node that are there (Clang gives an absent one as {}).
export const kids = (node) => (node.inner || []);
export const present = (node) => node && node.kind;

export function findAll(node, test, into = []) {
  if (!node || typeof node !== "object") return into;
  if (test(node)) into.push(node);
  for (const child of kids(node)) findAll(child, test, into);
  return into;
}

// A lambda among the first levels of an initialiser (a cast or a copy
// around it), or null.
export function lambdaOf(node, depth = 0) {
  if (!present(node) || depth > 4) return null;
  if (node.kind === "LambdaExpr") return node;
  for (const child of kids(node)) {
    const found = lambdaOf(child, depth + 1);
    if (found) return found;
  }
  return null;
}

export function capturesOf(lambda) {
  const names = [];
  const inner = kids(lambda);
  for (const child of inner.slice(1, -1)) {
    const ref = findAll(child, (n) => n.kind === "DeclRefExpr")[0];
    if (ref && ref.referencedDecl) names.push({name: ref.referencedDecl.name,
                                               id: ref.referencedDecl.id});
  }
  return names;
}

// Whether a declaration gives its variable a value: a constructor without
// arguments is taken for none (std::array's, which leaves its elements
// unset and has no code).
export function initialised(decl) {
  if (decl.init === undefined) return false;
  const init = kids(decl)[kids(decl).length - 1];
  return !(init && init.kind === "CXXConstructExpr" && kids(init).length === 0 && !init.zeroing);
}
