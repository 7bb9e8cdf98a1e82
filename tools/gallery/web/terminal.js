// The terminal of the Run panel: the program runs as at a terminal. What
// it prints appears as it prints it; when it reads, an input line at the
// end of the transcript takes the keyboard, and Enter hands the line on,
// which stays in the transcript in bold. Ctrl-D (or the panel's button)
// hands on what is on the line without a line end and ends the input.
// Lines pasted at once are handed on one by one, each when the program
// reads, as if typed. The transcript's pieces are written as the harness
// writes its transcripts (through the judge), so that blanks and line ends
// can be shown by the page's switch.
import {fromBytes} from "./bytes.js";
import {ask} from "./judgement.js";
import {tr} from "./words.js";

// The elements of a transcript the harness writes for a run: the program's
// text in .out, the typed input in kbd, the end of input in .eof, the
// exit status in .end and standard error in .stderr.
async function transcriptOf(program, run) {
  const shown = await ask("transcript_html", {program, prompt: "", reads: true, input: "",
                                              stdout: "", stderr: "", status: 0, ...run});
  const box = document.createElement("div");
  box.innerHTML = shown.html;
  return box;
}

// The piece of a transcript that shows text the program printed.
async function printedPiece(program, text) {
  const box = await transcriptOf(program, {reads: false, stdout: text});
  return [box.querySelector(".out")];
}

// The piece that shows a typed line (bytes as a string); with end set,
// the end of the input after it (as after input whose last line has no
// line end: a line of its own follows).
async function typedPiece(program, line, end) {
  // The harness marks where input ends after typed text: an empty line
  // at Ctrl-D is given a character, whose kbd is left out.
  const box = await transcriptOf(program, {input: line === "" && end ? "-" : line});
  const pieces = [];
  if (line !== "") pieces.push(box.querySelector("kbd"));
  if (end) {
    const eof = box.querySelector(".eof");
    pieces.push(eof);
    if (eof.nextSibling && eof.nextSibling.nodeType === Node.TEXT_NODE) {
      pieces.push(eof.nextSibling);
    }
  }
  return pieces;
}

// What follows the terminal at the end of a run: the exit status and
// standard error.
async function endPieces(program, run) {
  const box = await transcriptOf(program, {reads: false, stderr: fromBytes(run.stderr),
                                           status: run.status});
  return Array.from(box.querySelectorAll(".end, .stderr"));
}

// A terminal in the element result, for a run of program that begin(h)
// starts (startRun of program-worker.js, or startOwnRun of own-run.js,
// given the handlers h). handlers:
// ended(run) when the program has ended, with {stdout, stderr, status}
// (null when stopped); waiting(yes) when it starts and stops waiting for
// input; inputEnded() at the end of the input. The terminal gives {end(), stop()}: the end of the input, the
// end of the run.
export function startTerminal(result, program, begin, handlers) {
  const screen = document.createElement("pre");
  screen.className = "terminal";
  screen.lang = "hr";
  // It scrolls by itself: the keyboard reaches it.
  screen.tabIndex = 0;
  const command = document.createElement("span");
  command.className = "cmd";
  command.textContent = "$ " + program;
  screen.append(command, "\n");
  result.replaceChildren(screen);

  const line = document.createElement("input");
  line.type = "text";
  line.className = "line";
  line.spellcheck = false;
  line.autocomplete = "off";
  line.setAttribute("aria-label",
                    tr("input line: Enter hands it to the program, Ctrl-D ends the input"));

  // The input line stays at the end of the transcript, hidden but while
  // the program waits.
  line.hidden = true;
  screen.append(line);
  // The pieces are shown in the order they came, each once the judge has
  // written it: in the terminal, before the input line; at the end of the
  // run, below the terminal.
  let shown = Promise.resolve();
  const show = (makePieces, below) => {
    shown = shown.then(makePieces).then((pieces) => {
      if (below) result.append(...pieces);
      else if (line.parentNode) line.before(...pieces);
      else screen.append(...pieces);
    }).catch(() => {});
    return shown;
  };

  const queued = [];  // lines pasted, not yet handed on
  let waiting = false;
  let inputEnded = false;

  function handOn(text, end) {
    const bytes = new TextEncoder().encode(text);
    const typed = fromBytes(bytes);
    waiting = false;
    line.hidden = true;
    handlers.waiting?.(false);
    show(() => typedPiece(program, typed, end));
    if (bytes.length > 0) run.write(bytes);
    if (end) {
      inputEnded = true;
      queued.length = 0;
      run.end();
      handlers.inputEnded?.();
    }
  }
  function whenWaiting() {
    if (queued.length > 0) {
      handOn(queued.shift() + "\n", false);
      return;
    }
    waiting = true;
    handlers.waiting?.(true);
    // The line appears, with the cursor in it, once what the program
    // printed before the read is shown.
    show(() => []).then(() => {
      if (waiting) {
        line.hidden = false;
        line.focus();
      }
    });
  }

  const run = begin({
    output: (stream, bytes) => {
      // Standard error is shown after the run, as the static runs show it.
      if (stream === 1) show(() => printedPiece(program, fromBytes(bytes)));
    },
    waiting: () => {
      if (!inputEnded) whenWaiting();
    },
  });

  line.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      const text = line.value;
      line.value = "";
      handOn(text + "\n", false);
    } else if (event.key === "d" && event.ctrlKey) {
      event.preventDefault();
      end();
    }
  });
  line.addEventListener("paste", (event) => {
    const text = event.clipboardData?.getData("text");
    if (!text || !/[\r\n]/.test(text)) return;
    event.preventDefault();
    const at = line.selectionStart ?? line.value.length;
    const lines = (line.value.slice(0, at) + text.replace(/\r\n?/g, "\n") +
                   line.value.slice(line.selectionEnd ?? at)).split("\n");
    line.value = lines.pop();
    queued.push(...lines);
    handOn(queued.shift() + "\n", false);
  });

  function end() {
    if (inputEnded) return;
    const text = waiting ? line.value : "";
    line.value = "";
    handOn(text, true);
  }

  let over = false;
  run.done.then((ended) => {
    over = true;
    line.remove();
    handlers.waiting?.(false);
    if (ended) show(() => endPieces(program, ended), true);
    shown.then(() => handlers.ended?.(ended));
  });
  return {
    end: () => { if (!over) end(); },
    stop: () => run.stop(),
  };
}
