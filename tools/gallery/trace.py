"""Records a trace of one run of a program of the suite under GDB, line by
line, for the gallery's stepper. Run by the gallery writer (one program on one
input):

  gdb -batch -nx -x tools/gallery/trace.py --args PROGRAM

with the environment TRACE_SOURCE (the program's source file), TRACE_INPUT
(a file with its standard input), TRACE_OUTPUT (a file for its standard
output) and TRACE_JSON (where the trace goes). The program is built with
-O0 -g, with its standard output unbuffered from before main
(unbuffered_output.cpp linked in), so the output at each step is exact.

A step is a line about to run, in main or in a routine of the source
(print_triplet, truncated_product, a lambda); library calls (scanf,
printf, sqrt) are one step, never entered. At each step the trace holds
the line, the function, every variable in scope (arrays and std::array
as lists, char arrays as characters, byte arrays as numbers, structs as
their fields; a variable whose declaration has not yet run as not
yet defined), the names of those that changed since the step before, and
the output so far. At most TRACE_STEPS steps are kept (1000 by default);
the steps beyond are counted, up to five times as many, and the trace says
how many there were ("beyond"; -1 when there were more than that). No addresses and no times: two recordings of the
same program and input are the same JSON.
"""
import json
import os
import shlex

import gdb

SOURCE = os.path.realpath(os.environ["TRACE_SOURCE"])
MOST = int(os.environ.get("TRACE_STEPS", "1000"))


def elements_of(value, kind):
    """An array's elements: {"chars": [...]} for an array of char, the
    numbers of an array of bytes (signed or unsigned char), else a list
    of the elements' values."""
    low, high = kind.range()
    element = kind.target().strip_typedefs()
    if element.code == gdb.TYPE_CODE_INT and element.sizeof == 1:
        if element.name == "char":
            return {"chars": [chr(int(value[i]) & 0xFF) for i in range(low, high + 1)]}
        return [str(int(value[i])) for i in range(low, high + 1)]
    return [value_of(value[i]) for i in range(low, high + 1)]


def value_of(value):
    """A variable's value as the stepper shows it: a number or text, a list
    for an array (a std::array too), {"chars": [...]} for a char array,
    {"fields": [{"name", "value"}, ...]} for a struct."""
    kind = value.type.strip_typedefs()
    if kind.code == gdb.TYPE_CODE_REF:
        return value_of(value.referenced_value())
    if kind.code == gdb.TYPE_CODE_ARRAY:
        return elements_of(value, kind)
    if kind.code == gdb.TYPE_CODE_STRUCT and kind.name is None or "lambda" in str(kind):
        return "(a lambda)"
    if kind.code == gdb.TYPE_CODE_STRUCT and kind.name is not None and \
            kind.name.startswith("std::array<"):
        # libstdc++ keeps the elements in _M_elems (of no array type when
        # there are none).
        elements = value["_M_elems"]
        inner = elements.type.strip_typedefs()
        return elements_of(elements, inner) if inner.code == gdb.TYPE_CODE_ARRAY else []
    if kind.code == gdb.TYPE_CODE_STRUCT and not kind.name.startswith("std::"):
        return {"fields": fields_of(value, kind)}
    return value.format_string(address=False, symbols=False, repeat_threshold=0)


def fields_of(value, kind):
    """A struct's data members in order of declaration, those of its bases
    first; static members are not the object's."""
    fields = []
    for field in kind.fields():
        if field.is_base_class:
            fields += fields_of(value[field], field.type.strip_typedefs())
        elif hasattr(field, "bitpos") and field.name:
            fields.append({"name": field.name, "value": value_of(value[field])})
    return fields


def readable_value(symbol, frame):
    """A variable's value, or "(cannot be read)" where GDB cannot read it
    (a sanitizer's build keeps some locals where the debug information
    does not say)."""
    try:
        return value_of(symbol.value(frame))
    except gdb.error:
        return "(cannot be read)"


def function_name(frame):
    """main, print_triplet, truncated_product, or a lambda."""
    name = frame.name() or "?"
    return "a lambda" if "operator()" in name or "lambda" in name else name


class Recorder:
    def __init__(self):
        self.steps = []
        # Per depth of the stack: its frame, the line of its last step, and
        # the values at its last step.
        self.frames = {}

    def here(self):
        """The frame and line about to run, when they are the source's."""
        if gdb.selected_inferior().pid == 0:
            return None
        frame = gdb.selected_frame()
        sal = frame.find_sal()
        if sal.symtab is None or os.path.realpath(sal.symtab.fullname()) != SOURCE:
            return frame, None
        return frame, sal.line

    def variables(self, frame, line, came_from):
        shown = []
        block = frame.block()
        blocks = []
        while block is not None:
            blocks.append(block)
            if block.function is not None:
                break
            block = block.superblock
        for scope in reversed(blocks):
            # In order of declaration: GDB keeps the symbols of a block
            # inside a function (not the function's own) in a hash table.
            for symbol in scope if scope.function else sorted(scope, key=lambda s: s.line):
                if not (symbol.is_variable or symbol.is_argument) or symbol.name.startswith("__"):
                    continue
                # Declared on this line: it has run when the loop comes back
                # to its head (for (int i = ...)) from a later line.
                declared = symbol.is_argument or symbol.line < line or \
                    (symbol.line == line and came_from is not None and came_from > line)
                entry = {"name": symbol.name}
                if declared:
                    entry["value"] = readable_value(symbol, frame)
                shown.append(entry)
        return shown

    def record(self, frame, line):
        depth = len(stack_of(frame))
        # The frames deeper than this one have returned: a call made next
        # at their depth is a new one, though GDB may give it the same
        # frame (the same place on the stack).
        for deeper in [d for d in self.frames if d > depth]:
            del self.frames[deeper]
        if depth not in self.frames or self.frames[depth][0] != frame:
            self.frames[depth] = (frame, None, None)
        _, came_from, previous = self.frames[depth]
        variables = self.variables(frame, line, came_from)
        current = {v["name"]: v.get("value") for v in variables}
        changed = [] if previous is None else [
            name for name, value in current.items()
            if value is not None and previous.get(name) != value]
        self.frames[depth] = (frame, line, current)
        with open(os.environ["TRACE_OUTPUT"], "rb") as f:
            output = f.read().decode("latin-1")
        self.steps.append({"line": line, "function": function_name(frame),
                           "variables": variables, "changed": changed, "output": output})


def stack_of(frame):
    chain = []
    while frame is not None:
        chain.append(frame)
        frame = frame.older()
    return chain


def main():
    for command in ["set pagination off", "set confirm off", "set style enabled off",
                    "set print address off", "skip -rfu ^std::", "skip -rfu ^__"]:
        gdb.execute(command)
    # Nothing of the system's headers is entered.
    for depth in range(1, 8):
        gdb.execute("skip -gfi /usr/" + "/".join(["*"] * depth))
    gdb.execute("break main")
    gdb.execute("run < " + shlex.quote(os.environ["TRACE_INPUT"]) + " > " +
                shlex.quote(os.environ["TRACE_OUTPUT"]), to_string=True)
    gdb.execute("delete")

    recorder = Recorder()
    beyond = 0
    while True:
        where = recorder.here()
        if where is None:
            break
        frame, line = where
        if line is None:
            gdb.execute("finish" if frame.older() is not None else "step", to_string=True)
            continue
        if len(recorder.steps) < MOST:
            recorder.record(frame, line)
        elif beyond < 5 * MOST:
            beyond += 1
        else:
            # Too long to count: the program runs on to its end unstepped.
            beyond = -1
            gdb.execute("continue", to_string=True)
            break
        gdb.execute("step", to_string=True)
    with open(os.environ["TRACE_OUTPUT"], "rb") as f:
        output = f.read().decode("latin-1")
    trace = {"steps": recorder.steps, "beyond": beyond, "output": output}
    with open(os.environ["TRACE_JSON"], "w", encoding="utf-8") as f:
        json.dump(trace, f, ensure_ascii=False, indent=None, separators=(",", ":"))


main()
