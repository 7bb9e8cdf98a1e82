// The recorder's instrumented source (recorder.js): a call that records a
// step before each statement, at each test of a loop and at each closing
// brace a function leaves by, with the variables in scope at it.
import {at, beginOf, endOf, NOT_SHOWN_STATEMENTS, kids, present, findAll, lambdaOf, capturesOf, initialised} from "./recorder-source.js";

// Instruments a source: gives the source to compile and what each step
// stands for ({line, function, variables: [{name, shown}]}), plus what the
// recorder does not show.
export function instrument(source, dumps) {
  const lineStarts = [0];
  for (let i = 0; i < source.length; i++) if (source[i] === "\n") lineStarts.push(i + 1);
  const lineOf = (offset) => {
    let low = 0;
    let high = lineStarts.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (lineStarts[mid] <= offset) low = mid;
      else high = mid - 1;
    }
    return low + 1;
  };
  const edits = [];
  const insert = (offset, text, order = 0) => edits.push({offset, text, order, n: edits.length});
  const steps = [];
  const notShown = new Set();
  const done = new Set();
  let flags = 0;

  // The end of a statement, its ; included.
  function statementEnd(node) {
    let last = node;
    for (;;) {
      if (last.kind === "CompoundStmt") return endOf(last);
      if (["IfStmt", "ForStmt", "WhileStmt", "SwitchStmt", "CaseStmt", "DefaultStmt",
           "LabelStmt", "CXXForRangeStmt", "AttributedStmt"].includes(last.kind)) {
        const inner = kids(last).filter(present);
        last = inner[inner.length - 1];
        continue;
      }
      break;
    }
    const i = endOf(last);
    if (source[i - 1] === ";") return i;
    const semicolon = source.indexOf(";", i);
    return semicolon < 0 ? i : semicolon + 1;
  }

  // A variable: {name, declared (offset after which it is defined), flag}.
  // A lambda with captures is made at its closing brace, the line of its
  // step, and is shown there as made (as GDB, whose rule is by lines,
  // shows it); its value is only "(a lambda)".
  function variablesOf(declStmt) {
    return kids(declStmt).filter((d) => d.kind === "VarDecl").map((d) => {
      const lambda = d.init !== undefined && lambdaOf(kids(d)[kids(d).length - 1]);
      const made = lambda && capturesOf(lambda).length > 0 &&
        lineOf(endOf(lambda) - 1) > lineOf(beginOf(declStmt)) ? beginOf(declStmt) : null;
      return {name: d.name, id: d.id, declared: statementEnd(declStmt), flag: null, decl: d, made};
    });
  }

  // The variables of each scope around a place, and whether each is
  // defined there; the C++ names of those whose values are recorded.
  function stepCall(line, position, scopes, fn, extra = "") {
    const variables = [];
    const values = [];
    const all = scopes.flat();
    all.forEach((v, k) => {
      if (v.made === position) {
        variables.push({name: v.name, shown: true});
        values.push("__rec::closure{}");
        return;
      }
      const defined = v.param || v.declared <= position;
      variables.push({name: v.name, shown: defined});
      if (!defined) return;
      const hidden = all.slice(k + 1).some((w) => w.name === v.name && (w.param || w.declared <= position));
      values.push(hidden ? "__rec::hidden{}" : v.flag ? `__rec::when(${v.flag}, ${v.name})` : v.name);
    });
    const id = steps.length;
    steps.push({line, function: fn, variables});
    return `__rec::step(${[id, line, ...values].join(", ")})${extra}`;
  }

  // The flags set once a statement that names a variable without a value has run.
  function setFlags(nodes, scopes) {
    const ids = new Set();
    for (const node of nodes) {
      if (present(node)) findAll(node, (n) => n.kind === "DeclRefExpr").forEach((r) => ids.add(r.referencedDecl && r.referencedDecl.id));
    }
    return scopes.flat().filter((v) => v.flag && ids.has(v.id)).map((v) => ` ${v.flag} = true;`).join("");
  }
  const flagsAsExpression = (text) => text.replace(/ (\S+) = true;/g, ", $1 = true");

  function ownExpressions(node) {
    const inner = kids(node);
    switch (node.kind) {
      case "IfStmt": return inner.slice(0, inner.length - (node.hasElse ? 2 : 1));
      case "SwitchStmt": return inner.slice(0, -1);
      case "WhileStmt": return [];
      case "DoStmt": return [];
      case "ForStmt": return [inner[0], inner[1], inner[2]];
      case "CompoundStmt": case "CaseStmt": case "DefaultStmt": case "LabelStmt": return [];
      default: return [node];
    }
  }

  // A statement has code (a step) unless it declares without values, or
  // declares lambdas that capture nothing.
  function stepLineOf(node) {
    // A do loop's first step is its body's; a label's, its statement's.
    if (["NullStmt", "CompoundStmt", "DoStmt", "CaseStmt", "DefaultStmt", "LabelStmt",
         "AttributedStmt"].includes(node.kind)) return null;
    if (node.kind === "DeclStmt") {
      let line = null;
      for (const d of kids(node)) {
        if (d.kind !== "VarDecl" || !initialised(d)) continue;
        const lambda = lambdaOf(kids(d)[kids(d).length - 1]);
        if (lambda) {
          if (capturesOf(lambda).length > 0 && line === null) line = lineOf(endOf(lambda) - 1);
        } else if (line === null) {
          line = lineOf(beginOf(node));
        }
      }
      return line;
    }
    return lineOf(beginOf(node));
  }

  // One statement, in its scopes; wrapped when it is not in a block.
  function statement(node, scopes, fn, inBlock) {
    if (!present(node)) return;
    if (NOT_SHOWN_STATEMENTS[node.kind]) notShown.add(NOT_SHOWN_STATEMENTS[node.kind]);
    const begin = beginOf(node);
    if (begin === undefined) return;
    const wrap = !inBlock && node.kind !== "CompoundStmt";
    if (wrap) {
      insert(begin, "{ ", -2);
      insert(statementEnd(node), " }", 2);
    }
    const line = stepLineOf(node);
    if (node.kind === "ForStmt" || node.kind === "CXXForRangeStmt") {
      forStatement(node, scopes, fn, line);
      return;
    }
    if (line !== null) {
      insert(begin, stepCall(line, begin, scopes, fn, ";") + setFlags(ownExpressions(node), scopes) + " ", -1);
    }
    const inner = kids(node);
    switch (node.kind) {
      case "CompoundStmt":
        block(node, scopes, fn);
        break;
      case "IfStmt": {
        const then = inner[inner.length - (node.hasElse ? 2 : 1)];
        statement(then, scopes, fn, false);
        if (node.hasElse) statement(inner[inner.length - 1], scopes, fn, false);
        lambdasIn(inner.slice(0, inner.length - (node.hasElse ? 2 : 1)), scopes, fn);
        break;
      }
      case "WhileStmt": {
        const cond = inner[inner.length - 2];
        if (node.hasVar) {
          notShown.add("a declaration in a loop's condition");
        } else {
          // A step each time the condition is tested.
          insert(beginOf(cond), "(" + flagsAsExpression(stepCall(lineOf(beginOf(cond)), beginOf(cond), scopes, fn) + setFlags([cond], scopes)) + ", ", -1);
          insert(endOf(cond), ")", 1);
        }
        statement(inner[inner.length - 1], scopes, fn, false);
        break;
      }
      case "DoStmt": {
        statement(inner[0], scopes, fn, false);
        const cond = inner[1];
        insert(beginOf(cond), "(" + flagsAsExpression(stepCall(lineOf(beginOf(cond)), beginOf(cond), scopes, fn) + setFlags([cond], scopes)) + ", ", -1);
        insert(endOf(cond), ")", 1);
        break;
      }
      case "SwitchStmt":
        statement(inner[inner.length - 1], scopes, fn, true);
        break;
      case "CaseStmt": case "DefaultStmt": case "LabelStmt": case "AttributedStmt":
        statement(inner[inner.length - 1], scopes, fn, false);
        break;
      case "ReturnStmt":
        returnStatement(node, scopes, fn);
        break;
      default:
        lambdasIn([node], scopes, fn);
    }
  }

  function forStatement(node, scopes, fn, line) {
    const inner = kids(node);
    const own = [];
    const scope = [...scopes, own];
    const begin = beginOf(node);
    if (node.kind === "CXXForRangeStmt") {
      notShown.add("a range-based for loop's hidden variables");
      const loopVar = inner.find((n) => n.kind === "DeclStmt" && kids(n).some((d) => d.kind === "VarDecl" && !d.isImplicit));
      insert(begin, stepCall(line, begin, scopes, fn, ";") + " ", -1);
      const body = inner[inner.length - 1];
      if (loopVar) own.push(...variablesOf(loopVar).map((v) => Object.assign(v, {declared: beginOf(body)})));
      statement(body, scope, fn, false);
      return;
    }
    const [init, , cond, inc, body] = inner;
    if (present(init) && init.kind === "DeclStmt") own.push(...variablesOf(init).map((v) => Object.assign(v, {declared: endOf(init)})));
    insert(begin, stepCall(line, begin, scope, fn, ";") + setFlags([init, cond], scopes) + " ", -1);
    // A step before each increment, at its line.
    if (present(inc)) {
      const where = beginOf(inc);
      insert(where, "(" + flagsAsExpression(stepCall(lineOf(where), where, scope, fn) + setFlags([inc, cond], scopes)) + ", ", -1);
      insert(endOf(inc), ")", 1);
    } else {
      let close = beginOf(body) - 1;
      while (close > begin && source[close] !== ")") close--;
      insert(close, flagsAsExpression(stepCall(line, close, scope, fn) + setFlags([cond], scopes)), -1);
    }
    lambdasIn([init, cond, inc].filter(present), scope, fn);
    statement(body, scope, fn, false);
  }

  function returnStatement(node, scopes, fn) {
    const f = scopes.function;
    const expression = kids(node)[0];
    const closing = stepCall(f.closingLine, beginOf(node), [scopes[0]], fn);
    if (present(expression) && !f.returnsVoid) {
      lambdasIn([expression], scopes, fn);
      insert(beginOf(expression), "__rec::ret(", -1);
      insert(endOf(expression), `, [&] { ${closing}; })`, 1);
    } else {
      if (present(expression)) lambdasIn([expression], scopes, fn);
      insert(beginOf(node), closing + "; ", -1);
    }
  }

  // A block: its own scope, all its variables known from its start.
  function block(node, scopes, fn, own = []) {
    const scope = Object.assign([...scopes, own], {function: scopes.function});
    for (const child of kids(node)) {
      let decl = child;
      while (["CaseStmt", "DefaultStmt", "LabelStmt"].includes(decl.kind)) decl = kids(decl)[kids(decl).length - 1];
      if (decl && decl.kind === "DeclStmt") {
        for (const v of variablesOf(decl)) {
          own.push(v);
          const d = v.decl;
          if (!initialised(d) && !d.isImplicit && !/\bstatic\b/.test(d.storageClass || "")) {
            v.flag = "__rec_set_" + flags++;
            insert(statementEnd(decl), ` bool ${v.flag} = false;`, 3);
          }
        }
      }
    }
    for (const child of kids(node)) statement(child, scope, fn, true);
  }

  // The lambdas inside expressions: each a function of its own.
  function lambdasIn(nodes, scopes, fn) {
    for (const node of nodes) {
      if (!present(node)) continue;
      if (node.kind === "LambdaExpr") {
        lambda(node);
        continue;
      }
      for (const child of kids(node)) lambdasIn([child], scopes, fn);
    }
  }

  function lambda(node) {
    const record = kids(node)[0];
    const body = kids(node)[kids(node).length - 1];
    let method = findAll(record, (n) => n.kind === "CXXMethodDecl" && n.name === "operator()")[0];
    const params = method ? kids(method).filter((n) => n.kind === "ParmVarDecl") : [];
    const captures = capturesOf(node);
    const returnsVoid = method ? /^void\b/.test(method.type.qualType) &&
      !/^void\s*\*/.test(method.type.qualType) : false;
    // A lambda's own variables are in a block of their own inside it.
    const outer = [...params.map((p) => ({name: p.name, param: true})),
                   ...captures.map((c) => ({name: c.name, param: true}))];
    functionBody(body, outer, "a lambda", returnsVoid, true);
  }

  function functionBody(body, params, fn, returnsVoid, isLambda) {
    if (!present(body) || body.kind !== "CompoundStmt" || done.has(beginOf(body))) return;
    done.add(beginOf(body));
    const closingLine = lineOf(endOf(body) - 1);
    const f = {closingLine, returnsVoid};
    insert(beginOf(body) + 1, " __rec::frame __rec_frame;", -3);
    const scopes = Object.assign([params], {function: f});
    // A function's own top-level variables are in its outermost scope; a
    // lambda's in a block inside.
    const own = isLambda ? [] : params;
    if (isLambda) {
      block(body, scopes, fn, own);
    } else {
      const inner = Object.assign([], {function: f});
      block(body, inner, fn, own);
    }
    const endScopes = isLambda ? [params] : [params];
    insert(endOf(body) - 1, stepCall(closingLine, endOf(body), endScopes, fn, "; "), 4);
  }

  for (const dump of dumps) {
    for (const fn of findAll(dump, (n) => n.kind === "FunctionDecl" || n.kind === "CXXMethodDecl")) {
      const body = kids(fn).find((n) => n.kind === "CompoundStmt");
      if (!body || fn.isImplicit || fn.name === "operator()") continue;
      const params = kids(fn).filter((n) => n.kind === "ParmVarDecl").map((p) => ({name: p.name, param: true}));
      const returnsVoid = /^void\b/.test(fn.type.qualType) && !/^void\s*\*/.test(fn.type.qualType);
      functionBody(body, params, fn.name, returnsVoid, false);
    }
    for (const record of findAll(dump, (n) => n.kind === "CXXRecordDecl" && !n.isImplicit && n.tagUsed)) {
      const shown = record === dump && fieldsOf(record);
      if (shown) {
        const semicolon = source.indexOf(";", endOf(record));
        if (semicolon >= 0) {
          insert(semicolon + 1, shown, 5);
          continue;
        }
      }
      if (record.completeDefinition || record === dump) notShown.add("struct " + (record.name || ""));
    }
  }

  // A struct of the source's own, declared at its top level, named, its
  // data members all public: the runtime's description of it (on the
  // line of its closing brace: no line moves), its bases' members first,
  // or null when it is not so.
  function fieldsOf(record) {
    if (!record.name || !record.completeDefinition || record.tagUsed === "union") return null;
    const type = record.tagUsed + " " + record.name;
    const puts = [];
    for (const base of record.bases || []) {
      const name = base.type && base.type.qualType.replace(/^(struct |class )?(__user::)?/, "");
      if (!name || base.access !== "public" || !/^\w+$/.test(name)) return null;
      puts.push(`__rec::fields_of<${name}>::put(t, v, first);`);
    }
    let access = record.tagUsed === "class" ? "private" : "public";
    for (const member of kids(record)) {
      if (member.kind === "AccessSpecDecl") access = member.access;
      if (member.kind !== "FieldDecl") continue;
      if (access !== "public" || !member.name) return null;
      puts.push(`__rec::field(t, first, "${member.name}", v.${member.name});`);
    }
    return ` template <> struct __rec::fields_of<${type}> { static constexpr bool known = true; ` +
      `static void put(__rec::text& t, const ${type}& v, bool& first) { ${puts.join(" ")} } };`;
  }

  edits.sort((a, b) => a.offset - b.offset || a.order - b.order || a.n - b.n);
  let text = "";
  let from = 0;
  for (const e of edits) {
    text += source.slice(from, e.offset) + e.text;
    from = e.offset;
  }
  text += source.slice(from);
  return {text, steps, notShown: [...notShown]};
}
