// The Run panel of a program's page: the program itself, compiled to
// WebAssembly, run in the page on the input the student types. It runs
// in a Worker, so the page keeps answering during a long loop and Stop can
// end it. The Worker is made from text (a Worker from a file:// address
// is refused): the program's code (programs/NAME.js sets programCode) and
// runProgram (run-program.js).
//
// For tests and teachers: window.suite.run(input) gives a promise of
// {stdout, stderr, status}; input, stdout and stderr are strings of one
// character per byte (codes 0 to 255).
"use strict";

(() => {
  const panel = document.getElementById("run-it");
  if (!panel || typeof programCode !== "string" || typeof runProgram !== "function") return;
  const program = panel.dataset.program;
  const TIME_LIMIT_MS = 10000;

  const toBytes = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0) & 0xff);
  const fromBytes = (bytes) => Array.from(bytes, (byte) => String.fromCharCode(byte)).join("");

  // One run in a Worker of its own. stop() ends it; the promise then
  // gives null.
  function start(input) {
    const code = programCode + "\n" + runProgram.toString() + "\n" +
      "onmessage = (e) => runProgram(self[" + JSON.stringify(program) + "], e.data)" +
      ".then((run) => postMessage(run));\n";
    const url = URL.createObjectURL(new Blob([code], {type: "text/javascript"}));
    const worker = new Worker(url);
    let settle;
    const done = new Promise((resolve) => { settle = resolve; });
    worker.onmessage = (e) => settle(e.data);
    worker.onerror = (e) => settle({stdout: new Uint8Array(0),
                                    stderr: new TextEncoder().encode(e.message + "\n"), status: 1});
    worker.postMessage(input);
    const stop = () => settle(null);
    done.then(() => { worker.terminate(); URL.revokeObjectURL(url); });
    return {done, stop};
  }

  window.suite = {
    program,
    run(input) {
      return start(toBytes(input)).done.then((run) => ({
        stdout: fromBytes(run.stdout), stderr: fromBytes(run.stderr), status: run.status,
      }));
    },
  };

  // The text of a run as the static runs show it: every blank, tab and
  // line end in a span the switch can make visible, other control bytes
  // as \xNN.
  function terminalText(parent, text) {
    let plain = "";
    const flush = () => { if (plain) parent.append(plain); plain = ""; };
    const mark = (cls, content) => {
      flush();
      const span = document.createElement("span");
      span.className = cls;
      span.textContent = content;
      parent.append(span);
    };
    for (const ch of text) {
      const code = ch.charCodeAt(0);
      if (ch === " ") mark("vb", " ");
      else if (ch === "\n") { mark("vn", ""); plain += "\n"; }
      else if (ch === "\t") mark("vt", "\t");
      else if (ch === "\r") mark("vr", "\r");
      else if (code < 32 || code === 127) plain += "\\x" + code.toString(16).toUpperCase().padStart(2, "0");
      else plain += ch;
    }
    flush();
  }

  // The typed input goes after the prompt, as in the static runs.
  function transcript(prompt, input, output, reads) {
    if (!input) return {before: output, typed: "", end: reads ? "[end of input at once]" : "", after: ""};
    if (!output.startsWith(prompt)) prompt = "";
    return {before: prompt, typed: input, end: input.endsWith("\n") ? "" : "[end of input]",
            after: output.slice(prompt.length)};
  }

  function show(input, run) {
    const decode = (bytes) => new TextDecoder().decode(bytes);
    const shown = transcript(panel.dataset.prompt || "", input, decode(run.stdout),
                             panel.dataset.reads === "true");
    const result = panel.querySelector(".result");
    result.replaceChildren();
    const terminal = document.createElement("pre");
    terminal.className = "terminal";
    terminal.lang = "hr";
    const part = (tag, cls, text) => {
      const element = document.createElement(tag);
      if (cls) element.className = cls;
      terminalText(element, text);
      terminal.append(element);
    };
    part("span", "cmd", "$ " + program);
    terminal.append("\n");
    if (shown.before) part("span", "out", shown.before);
    if (shown.typed) part("kbd", "", shown.typed);
    if (shown.end) {
      const eof = document.createElement("span");
      eof.className = "eof";
      eof.textContent = shown.end;
      terminal.append(eof, shown.typed ? "\n" : "");
    }
    if (shown.after) part("span", "out", shown.after);
    const end = document.createElement("p");
    end.className = "end";
    end.textContent = "exit status " + run.status;
    result.append(terminal, end);
    if (run.stderr.length > 0) {
      const label = document.createElement("p");
      label.className = "end";
      label.textContent = "standard error:";
      const err = document.createElement("pre");
      err.className = "stderr";
      err.textContent = decode(run.stderr);
      result.append(label, err);
    }
  }

  const runButton = panel.querySelector("button.run");
  const stopButton = panel.querySelector("button.stop");
  const state = panel.querySelector(".state");

  runButton.addEventListener("click", () => {
    const input = panel.querySelector("textarea").value;
    const started = Date.now();
    const run = start(new TextEncoder().encode(input));
    let stoppedBy = "";
    runButton.disabled = true;
    stopButton.disabled = false;
    state.textContent = "";
    const seconds = () => ((Date.now() - started) / 1000).toFixed(0);
    const ticker = setInterval(() => {
      if (Date.now() - started >= TIME_LIMIT_MS) {
        stoppedBy = "limit";
        run.stop();
      } else if (Date.now() - started >= 1000) {
        state.textContent = "running for " + seconds() + " s\u2026";
      }
    }, 250);
    stopButton.onclick = () => { stoppedBy = "you"; run.stop(); };
    run.done.then((result) => {
      clearInterval(ticker);
      runButton.disabled = false;
      stopButton.disabled = true;
      if (result) {
        state.textContent = "";
        show(input, result);
      } else {
        panel.querySelector(".result").replaceChildren();
        state.textContent = stoppedBy === "you"
          ? "Stopped after " + seconds() + " s: the program was still running."
          : "Stopped after " + TIME_LIMIT_MS / 1000 + " s: the program was still running " +
            "(a loop that does not end, or one that takes very long). Its output is not shown.";
      }
    });
  });
  panel.hidden = false;
})();
