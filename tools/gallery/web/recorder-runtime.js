// The C++ side of the page's recorder (recorder.js): compiled into the
// instrumented program with -include. Each step writes one line of JSON to
// descriptor 3, which the WASI layer keeps apart from the program's own
// standard output and error: {"s": step, "f": frame, "d": depth, "v": [values]}.
// A value is written as GDB prints it (tools/gallery/trace.py), so that the
// two recorders can be compared: a number or text, a list for an array,
// {"chars": [...]} for a char array (numbers for an array of bytes, a
// std::array as an array), {"fields": [{"name", "value"}]} for a struct of
// the source's own, null for a variable that is not yet
// set. Standard output is unbuffered from before main, so the output at
// each step is exact.
export const RUNTIME = String.raw`
#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unistd.h>

namespace __rec {

inline int most = 1000;        // steps recorded (TRACE_STEPS of trace.py)
inline int recorded = 0;
inline int beyond = 0;         // steps counted past them, up to five times as many
inline bool counting = true;
inline int depth = 0;
inline int serial = 0;
inline int current = 0;        // the serial of the frame that runs
inline int last_frame = -1;
inline int last_line = -1;

struct text {
    char data[16384];
    int size = 0;
    void put(const char* s, int n)
    {
        for (int i = 0; i < n && size < static_cast<int>(sizeof data); i++) data[size++] = s[i];
    }
    void put(const char* s) { put(s, static_cast<int>(std::strlen(s))); }
    void put(char c) { put(&c, 1); }
    void flush()
    {
        int at = 0;
        while (at < size) {
            long n = ::write(3, data + at, static_cast<unsigned long>(size - at));
            if (n <= 0) break;
            at += static_cast<int>(n);
        }
        size = 0;
    }
};
inline text out;

// A byte inside a JSON string: itself when it is printable ASCII, else \u00XX.
inline void json_byte(text& t, unsigned char c)
{
    if (c == '"' || c == '\\') {
        t.put('\\');
        t.put(static_cast<char>(c));
    } else if (c >= 32 && c < 127) {
        t.put(static_cast<char>(c));
    } else {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
        t.put(buffer);
    }
}

// A character as GDB escapes it inside quotes.
inline void gdb_char(text& t, unsigned char c, char quote)
{
    char buffer[8];
    const char* named = nullptr;
    switch (c) {
    case 7: named = "\\a"; break;
    case 8: named = "\\b"; break;
    case 9: named = "\\t"; break;
    case 10: named = "\\n"; break;
    case 11: named = "\\v"; break;
    case 12: named = "\\f"; break;
    case 13: named = "\\r"; break;
    case 27: named = "\\033"; break;
    default: break;
    }
    if (named != nullptr) {
        for (const char* p = named; *p; p++) json_byte(t, static_cast<unsigned char>(*p));
    } else if (c == static_cast<unsigned char>(quote) || c == '\\') {
        json_byte(t, '\\');
        json_byte(t, c);
    } else if (c >= 32 && c < 127) {
        json_byte(t, c);
    } else {
        std::snprintf(buffer, sizeof buffer, "\\%03o", c);
        for (const char* p = buffer; *p; p++) json_byte(t, static_cast<unsigned char>(*p));
    }
}

template <class T> constexpr bool is_char_v =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>;

// Whether a class is a lambda's: Clang names its type "(lambda at FILE:LINE:COLUMN)".
template <class T> constexpr bool is_lambda()
{
    const char* name = __PRETTY_FUNCTION__;
    const char* mark = "(lambda at ";
    for (const char* p = name; *p; p++) {
        int i = 0;
        while (mark[i] != 0 && p[i] == mark[i]) i++;
        if (mark[i] == 0) return true;
    }
    return false;
}

inline void quoted(text& t, const char* s)
{
    t.put('"');
    for (; *s; s++) json_byte(t, static_cast<unsigned char>(*s));
    t.put('"');
}

template <class T> constexpr bool is_std_array = false;
template <class E, std::size_t N> constexpr bool is_std_array<std::array<E, N>> = true;

template <class T> void value(text& t, const T& v);

// A struct of the source's own: the recorder describes each one (put
// writes its data members, its bases' first, as fields).
template <class T> struct fields_of {
    static constexpr bool known = false;
};
template <class T> void field(text& t, bool& first, const char* name, const T& v)
{
    if (!first) t.put(',');
    first = false;
    t.put("{\"name\":");
    quoted(t, name);
    t.put(",\"value\":");
    value(t, v);
    t.put('}');
}

// The n elements of an array (or a std::array) from p: the characters of
// an array of char, the numbers of an array of bytes (signed or unsigned
// char), else each element's value.
template <class E> void elements(text& t, const E* p, unsigned long n)
{
    using U = std::remove_cv_t<E>;
    if constexpr (std::is_same_v<U, char>) {
        t.put("{\"chars\":[");
        for (unsigned long i = 0; i < n; i++) {
            if (i > 0) t.put(',');
            t.put('"');
            json_byte(t, static_cast<unsigned char>(p[i]));
            t.put('"');
        }
        t.put("]}");
    } else {
        t.put('[');
        for (unsigned long i = 0; i < n; i++) {
            if (i > 0) t.put(',');
            if constexpr (is_char_v<U>) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(p[i]));
                quoted(t, buffer);
            } else {
                value(t, p[i]);
            }
        }
        t.put(']');
    }
}

template <class T> void value(text& t, const T& v)
{
    using U = std::remove_cv_t<T>;
    char buffer[64];
    if constexpr (std::is_array_v<U>) {
        using E = std::remove_cv_t<std::remove_extent_t<U>>;
        elements(t, &v[0], sizeof(U) / sizeof(E));
        return;
    } else if constexpr (is_std_array<U>) {
        elements(t, v.data(), v.size());
    } else if constexpr (std::is_same_v<U, bool>) {
        quoted(t, v ? "true" : "false");
    } else if constexpr (is_char_v<U>) {
        std::snprintf(buffer, sizeof buffer, "%d '", static_cast<int>(v));
        t.put('"');
        for (const char* p = buffer; *p; p++) json_byte(t, static_cast<unsigned char>(*p));
        gdb_char(t, static_cast<unsigned char>(v), '\'');
        json_byte(t, '\'');
        t.put('"');
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
        quoted(t, buffer);
    } else if constexpr (std::is_integral_v<U>) {
        std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v));
        quoted(t, buffer);
    } else if constexpr (std::is_same_v<U, float>) {
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
        quoted(t, buffer);
    } else if constexpr (std::is_same_v<U, double>) {
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        quoted(t, buffer);
    } else if constexpr (std::is_pointer_v<U> && is_char_v<std::remove_cv_t<std::remove_pointer_t<U>>>) {
        // A string: as GDB prints a char pointer, up to 200 characters.
        if (v == nullptr) {
            quoted(t, "0x0");
            return;
        }
        t.put("\"\\\"");
        int i = 0;
        for (; i < 200 && v[i] != 0; i++) gdb_char(t, static_cast<unsigned char>(v[i]), '"');
        t.put("\\\"");
        if (i == 200 && v[i] != 0) t.put("...");
        t.put('"');
    } else if constexpr (std::is_class_v<U> && fields_of<U>::known) {
        t.put("{\"fields\":[");
        bool first = true;
        fields_of<U>::put(t, v, first);
        t.put("]}");
    } else if constexpr (std::is_class_v<U> && is_lambda<U>()) {
        quoted(t, "(a lambda)");
    } else if constexpr (std::is_pointer_v<U>) {
        quoted(t, "(a pointer: not shown)");
    } else {
        quoted(t, "(not shown)");
    }
}

// A variable declared without a value, shown once it has been set.
template <class T> struct maybe {
    bool set;
    const T& v;
};
template <class T> maybe<T> when(bool set, const T& v) { return {set, v}; }
template <class T> void value(text& t, const maybe<T>& m)
{
    if (m.set)
        value(t, m.v);
    else
        t.put("null");
}

// A variable that an inner one of the same name hides.
struct hidden {
};
inline void value(text& t, const hidden&) { quoted(t, "(not shown)"); }

// A lambda at the step that makes it.
struct closure {
};
inline void value(text& t, const closure&) { quoted(t, "(a lambda)"); }

inline bool counted(int line)
{
    if (current == last_frame && line == last_line) return false;
    last_frame = current;
    last_line = line;
    if (recorded < most) {
        recorded++;
        return true;
    }
    if (counting && beyond < 5 * most) {
        beyond++;
        out.put("{\"b\":1}\n");
        out.flush();
    } else if (counting) {
        counting = false;
        out.put("{\"b\":-1}\n");
        out.flush();
    }
    return false;
}

template <class... Ts> void step(int id, int line, const Ts&... vs)
{
    if (!counting || !counted(line)) return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{\"s\":%d,\"f\":%d,\"d\":%d,\"v\":[", id, current, depth);
    out.put(buffer);
    bool first = true;
    ((out.put(first ? "" : ","), first = false, value(out, vs)), ...);
    out.put("]}\n");
    out.flush();
}

// One call of a function of the program: its depth and serial.
struct frame {
    int caller;
    frame() : caller(current)
    {
        depth++;
        current = ++serial;
    }
    ~frame()
    {
        depth--;
        current = caller;
    }
    frame(const frame&) = delete;
    frame& operator=(const frame&) = delete;
};

// return value; with the step at the function's closing brace after the
// value is computed.
template <class T, class F> T&& ret(T&& v, F&& then)
{
    then();
    return static_cast<T&&>(v);
}

struct unbuffered {
    unbuffered() { std::setvbuf(stdout, nullptr, _IONBF, 0); }
};
inline unbuffered unbuffered_output;

}  // namespace __rec
`;
