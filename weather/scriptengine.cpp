/*
 * Runs script texts in a Duktape heap whose memory is capped, through a function table filled at
 * run time instead of linking to the library. An engine comes ready from create(), which loads the
 * library, builds the heap on counting allocators and runs the setup scripts. From then on every
 * evaluation takes one path: eval() converts the text to CESU-8, runs it inside a protected call,
 * turns the value on the stack into a C++ result and restores the stack. The public calls differ
 * only in the kind of result they ask for. Budget is shared between the heap and its allocators,
 * so it must outlive the heap.
 */
#include "weather/scriptengine.h"

#include "core/platform/sharedlibrary.h"

#include <QFile>
#include <QLoggingCategory>
#include <cmath>
#include <cstdlib>
#include <duktape.h>

// The warning threshold keeps the debug message about failed evaluations silent by default, while
// a library that cannot be opened is still reported.
Q_LOGGING_CATEGORY(lcScript, "horavox.weather.script", QtWarningMsg)

namespace hv {

namespace {

// Duktape is opened when the first engine is made, at the weather's first request, so a clock
// that never shows the weather never loads it.
#define HV_DUK_FUNCTIONS(X)                                                                                            \
    X(duk_call)                                                                                                        \
    X(duk_compile_raw)                                                                                                 \
    X(duk_create_heap)                                                                                                 \
    X(duk_destroy_heap)                                                                                                \
    X(duk_gc)                                                                                                          \
    X(duk_get_lstring)                                                                                                 \
    X(duk_get_string)                                                                                                  \
    X(duk_get_top)                                                                                                     \
    X(duk_get_type_mask)                                                                                               \
    X(duk_is_boolean)                                                                                                  \
    X(duk_is_number)                                                                                                   \
    X(duk_is_string)                                                                                                   \
    X(duk_push_lstring)                                                                                                \
    X(duk_push_string)                                                                                                 \
    X(duk_push_undefined)                                                                                              \
    X(duk_put_global_string)                                                                                           \
    X(duk_safe_call)                                                                                                   \
    X(duk_safe_to_lstring)                                                                                             \
    X(duk_set_top)                                                                                                     \
    X(duk_to_boolean)                                                                                                  \
    X(duk_to_number)                                                                                                   \
    X(duk_to_string)

struct DukApi {
// Taking each pointer's type from duktape.h keeps the calls checked by the compiler, although the
// addresses arrive as untyped pointers.
#define HV_DUK_FN(name) decltype(&::name) name = nullptr;
    HV_DUK_FUNCTIONS(HV_DUK_FN)
#undef HV_DUK_FN
};

// Thread-safe; null when the library is missing or lacks a function (said once).
const DukApi *loadDuktape()
{
    // The static initialiser runs once, so a failed load is remembered too: later calls return
    // null without trying again.
    static const DukApi *api = []() -> const DukApi * {
        static DukApi a;
        // Pairs each symbol name with the address of its slot in the static table, which stays
        // valid for the life of the process.
        const LibraryFunction functions[] = {
#define HV_DUK_FN(name) {#name, reinterpret_cast<void **>(&a.name)},
            HV_DUK_FUNCTIONS(HV_DUK_FN)
#undef HV_DUK_FN
        };
        QString problem;
        if (!openLibrary("libduktape.so.207", functions, LibraryScope::Local, &problem)) {
            qCWarning(lcScript).noquote() << "no Duktape, so no weather:" << problem;
            return nullptr;
        }
        return &a;
    }();
    return api;
}

// Only reached once loadDuktape() has succeeded: every engine is made through create().
const DukApi &duk()
{
    return *loadDuktape();
}

// Every call below, and every call Duktape's own macros expand to, goes through the table.
#define HV_DUK_REDIRECT(name) (duk().name)
// These names may be redefined only after DukApi and its symbol list, which need the real
// declarations. A macro does not expand inside itself, so duk_call ends as (duk().duk_call).
// Duktape macros such as duk_compile expand where they are used and so pick up these names as
// well. A further Duktape function needs an entry both here and in HV_DUK_FUNCTIONS, or it becomes
// a direct reference to a linked symbol.
#define duk_call HV_DUK_REDIRECT(duk_call)
#define duk_compile_raw HV_DUK_REDIRECT(duk_compile_raw)
#define duk_create_heap HV_DUK_REDIRECT(duk_create_heap)
#define duk_destroy_heap HV_DUK_REDIRECT(duk_destroy_heap)
#define duk_gc HV_DUK_REDIRECT(duk_gc)
#define duk_get_lstring HV_DUK_REDIRECT(duk_get_lstring)
#define duk_get_string HV_DUK_REDIRECT(duk_get_string)
#define duk_get_top HV_DUK_REDIRECT(duk_get_top)
#define duk_get_type_mask HV_DUK_REDIRECT(duk_get_type_mask)
#define duk_is_boolean HV_DUK_REDIRECT(duk_is_boolean)
#define duk_is_number HV_DUK_REDIRECT(duk_is_number)
#define duk_is_string HV_DUK_REDIRECT(duk_is_string)
#define duk_push_lstring HV_DUK_REDIRECT(duk_push_lstring)
#define duk_push_string HV_DUK_REDIRECT(duk_push_string)
#define duk_push_undefined HV_DUK_REDIRECT(duk_push_undefined)
#define duk_put_global_string HV_DUK_REDIRECT(duk_put_global_string)
#define duk_safe_call HV_DUK_REDIRECT(duk_safe_call)
#define duk_safe_to_lstring HV_DUK_REDIRECT(duk_safe_to_lstring)
#define duk_set_top HV_DUK_REDIRECT(duk_set_top)
#define duk_to_boolean HV_DUK_REDIRECT(duk_to_boolean)
#define duk_to_number HV_DUK_REDIRECT(duk_to_number)
#define duk_to_string HV_DUK_REDIRECT(duk_to_string)

// Every block carries its size in front, so the heap can be held to its limit.
constexpr size_t kHeader = 16;

// Counts the bytes Duktape asked for, without the headers. The allocators keep used <= limit, so
// limit - used cannot wrap below zero.
struct Budget {
    size_t used = 0;
    size_t limit = 0;
};

void *capAlloc(void *udata, duk_size_t size)
{
    auto *b = static_cast<Budget *>(udata);
    // Comparing with the remaining room avoids the sum used + size, which could overflow. With
    // limit 100 and used 60, a request for 40 passes and one for 41 is refused.
    if (size == 0 || size > b->limit - b->used)
        return nullptr;
    auto *p = static_cast<char *>(std::malloc(size + kHeader));
    if (!p)
        return nullptr;
    *reinterpret_cast<size_t *>(p) = size;
    b->used += size;
    // Duktape sees only the address behind the header; capFree and capRealloc step back by the
    // same 16 bytes to find the size.
    return p + kHeader;
}

void capFree(void *udata, void *ptr)
{
    if (!ptr)
        return;
    auto *b = static_cast<Budget *>(udata);
    char *base = static_cast<char *>(ptr) - kHeader;
    b->used -= *reinterpret_cast<size_t *>(base);
    std::free(base);
}

// Keeps the C realloc contract that Duktape relies on: a null pointer allocates, size 0 frees, and
// a refusal leaves the old block valid and still counted.
void *capRealloc(void *udata, void *ptr, duk_size_t size)
{
    if (!ptr)
        return capAlloc(udata, size);
    if (size == 0) {
        capFree(udata, ptr);
        return nullptr;
    }
    auto *b = static_cast<Budget *>(udata);
    char *base = static_cast<char *>(ptr) - kHeader;
    const size_t old = *reinterpret_cast<size_t *>(base);
    // Only the growth is charged. With limit 100, used 60 and a block of 20, growing to 60 fits
    // exactly, while 61 is refused. Shrinking always passes this test.
    if (size > old && size - old > b->limit - b->used)
        return nullptr;
    auto *p = static_cast<char *>(std::realloc(base, size + kHeader));
    if (!p)
        return nullptr;
    *reinterpret_cast<size_t *>(p) = size;
    // The old size had to be read before realloc, since the block may have moved and its header
    // has just been overwritten.
    b->used = b->used - old + size;
    return p + kHeader;
}

// Duktape does not allow its fatal handler to return, so this one ends the process after logging.
[[noreturn]] void fatal(void *, const char *msg)
{
    // Every call into the heap is protected, so this is a bug, not bad input.
    qCCritical(lcScript, "script engine fatal error: %s", msg ? msg : "");
    std::abort();
}

// get__name_All leaves out functions so that methods a library adds to every object stay out of
// the member list. get__extend replaces numbers and nulls too, where a merge has nothing to merge.
const char *const kHelpers = R"JS(
function get__count(c) {
    return Object.prototype.toString.call(c) == '[object Array]' ? c.length : 0;
}
function get__name_All(a) {
    if (Object.prototype.toString.call(a) != '[object Object]')
        return '';
    var names = [];
    for (var k in a) {
        if (typeof a[k] != 'function')
            names.push(k);
    }
    return names.join('\r\n');
}
function get__extend(target, source) {
    if (Object.prototype.toString.call(target) == '[object Array]') {
        for (var i = 0; i < source.length; i++)
            target.push(source[i]);
        return target;
    }
    for (var k in source) {
        var t = target[k];
        if (t !== null && typeof t == 'object')
            get__extend(t, source[k]);
        else
            target[k] = source[k];
    }
    return target;
}
)JS";

// Arguments for runCall, handed through Duktape's untyped pointer. The byte arrays belong to
// eval() and are only borrowed during the protected call.
struct Call {
    const QByteArray *code;
    const QByteArray *input;
    int as;
    bool program;
};

// Runs inside duk_safe_call, because pushing, compiling and calling can each raise an error. Such
// an error may leave by longjmp, so no object with a destructor may live here.
duk_ret_t runCall(duk_context *ctx, void *udata)
{
    const auto *c = static_cast<const Call *>(udata);
    if (c->input) {
        // The explicit length keeps zero bytes inside the text. The input enters as a string value
        // and is never compiled here.
        duk_push_lstring(ctx, c->input->constData(), duk_size_t(c->input->size()));
        duk_put_global_string(ctx, "__hv_in");
    }
    duk_push_lstring(ctx, c->code->constData(), duk_size_t(c->code->size()));
    // duk_compile takes the source and a file name from the stack; this name is what script errors
    // show.
    duk_push_string(ctx, "expression");
    // Eval mode yields the value of the last expression, so "1+2" leaves 3. Program mode runs
    // declarations and statements and leaves undefined.
    duk_compile(ctx, c->program ? 0 : DUK_COMPILE_EVAL);
    duk_call(ctx, 0);
    // Tells duk_safe_call that the top stack value is the result.
    return 1;
}

// Overwrites the global so that it no longer keeps a possibly large input text alive. Writing a
// global can itself raise an error, hence the protected call.
duk_ret_t dropInput(duk_context *ctx, void *)
{
    duk_push_undefined(ctx);
    duk_put_global_string(ctx, "__hv_in");
    return 0;
}

duk_ret_t toStringSafe(duk_context *ctx, void *)
{
    duk_to_string(ctx, -1);
    return 1;
}

} // namespace

// The destructor body runs before the members are destroyed, so the frees made by duk_destroy_heap
// still find a live Budget.
struct ScriptEngine::Heap {
    Budget budget;
    duk_context *ctx = nullptr;
    ~Heap()
    {
        if (ctx)
            duk_destroy_heap(ctx);
    }
};

// Any failed step returns null, and the half-built engine then releases its heap through its
// destructor.
std::shared_ptr<ScriptEngine> ScriptEngine::create(const QString &setup, size_t heapLimit)
{
    if (!loadDuktape())
        return nullptr;
    std::shared_ptr<ScriptEngine> e(new ScriptEngine);
    e->m_heap = std::make_unique<Heap>();
    // The limit must be set before the heap is created: with the default of 0, the very first
    // allocation would be refused.
    e->m_heap->budget.limit = heapLimit;
    // The budget's address becomes the allocators' udata. It stays fixed because Heap is held by
    // pointer.
    e->m_heap->ctx = duk_create_heap(capAlloc, capRealloc, capFree, &e->m_heap->budget, fatal);
    if (!e->m_heap->ctx)
        return nullptr;

    QFile json2(QStringLiteral(":/horavox/json2.js"));
    if (!json2.open(QIODevice::ReadOnly))
        return nullptr;
    // The engine's own parser is kept aside before json2 loads: json2 falls back to eval when it
    // finds no parser, and outside text must never get there.
    if (!e->addCode(QStringLiteral("var __hv_parse = JSON.parse;")) ||
        !e->addCode(QString::fromUtf8(json2.readAll())) || !e->addCode(QString::fromUtf8(kHelpers)) ||
        !e->evalFlag(QStringLiteral("typeof __hv_parse == 'function'")) || (!setup.isEmpty() && !e->addCode(setup)))
        return nullptr;
    // The setup scripts went through eval(), which marks the engine as used, so the mark is taken
    // back here.
    e->m_used = false;
    return e;
}

ScriptEngine::~ScriptEngine() = default;

size_t ScriptEngine::heapUsed() const
{
    return m_heap ? m_heap->budget.used : 0;
}

// The engine's only entry for running script. It takes no lock, and a Duktape heap must not be
// entered by two threads at once.
ScriptEngine::Result ScriptEngine::eval(const QString &expr, const QString *input, As as, bool program)
{
    Result r;
    m_used = true;
    duk_context *ctx = m_heap->ctx;
    const QByteArray code = toCesu8(expr);
    QByteArray in;
    if (input)
        in = toCesu8(*input);
    Call call{&code, input ? &in : nullptr, int(as), program};
    const duk_idx_t top = duk_get_top(ctx);
    // Asks for exactly one result, so index -1 holds either the value or the error, whichever way
    // the call ended.
    const duk_int_t rc = duk_safe_call(ctx, runCall, &call, 0, 1);
    if (rc == DUK_EXEC_SUCCESS) {
        r.ok = true;
        switch (as) {
        case As::Nothing:
            break;
        case As::Flag:
            // Script truthiness applies: 0, "", null and undefined give false, but the string "0"
            // gives true. This conversion runs no script, so it needs no protection.
            r.flag = duk_to_boolean(ctx, -1);
            break;
        case As::Number:
            // Only primitives are converted, as an object's valueOf could run script outside a
            // protected call. Objects, null and undefined keep the default 0.
            if (duk_is_number(ctx, -1) || duk_is_boolean(ctx, -1)) {
                const double v = duk_to_number(ctx, -1);
                r.number = std::isnan(v) ? 0 : v;
            } else if (duk_is_string(ctx, -1)) {
                bool ok = false;
                // Strings are read by Qt's rules, not the script's: " 12.5 " gives 12.5, while
                // "0x10" gives 0.
                const double v = QString::fromUtf8(duk_get_string(ctx, -1)).trimmed().toDouble(&ok);
                r.number = ok ? v : 0;
            }
            break;
        case As::Text:
            // Without this test undefined and null would come out as the words "undefined" and
            // "null".
            if (!duk_is_null_or_undefined(ctx, -1)) {
                // ToString may run script (an object's toString); keep it protected.
                if (duk_safe_call(ctx, toStringSafe, nullptr, 1, 1) == DUK_EXEC_SUCCESS) {
                    duk_size_t n = 0;
                    const char *s = duk_get_lstring(ctx, -1, &n);
                    r.text = fromCesu8(s, n);
                } else {
                    r.ok = false;
                }
            }
            break;
        }
    } else {
        qCDebug(lcScript) << "evaluation failed:" << duk_safe_to_string(ctx, -1);
    }
    // Drops the result or error, so that repeated evaluations do not let the value stack grow.
    duk_set_top(ctx, top);
    if (input) {
        // Done after failures too, since the script may have failed after the global was set.
        duk_safe_call(ctx, dropInput, nullptr, 0, 0);
        duk_set_top(ctx, top);
    }
    // Let a failed big parse give its memory back at once.
    if (!r.ok && input)
        duk_gc(ctx, 0);
    return r;
}

// A syntax error runs nothing, but after a runtime error the statements already executed keep
// their effect.
bool ScriptEngine::addCode(const QString &code)
{
    return eval(code, nullptr, As::Nothing, true).ok;
}

bool ScriptEngine::evalFlag(const QString &expr, const QString *input)
{
    return eval(expr, input, As::Flag, false).flag;
}

QString ScriptEngine::evalText(const QString &expr, const QString *input)
{
    return eval(expr, input, As::Text, false).text;
}

double ScriptEngine::evalNumber(const QString &expr, const QString *input)
{
    return eval(expr, input, As::Number, false).number;
}

// Surrogates are encoded singly, three bytes each: U+1F600 is D83D DE00 in UTF-16 and becomes ED
// A0 BD ED B8 80, where UTF-8 would use four bytes. Text without surrogates comes out as plain
// UTF-8.
QByteArray toCesu8(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else {
            // Example: U+5E7F becomes E5 B9 BF.
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

QString fromCesu8(const char *data, size_t size)
{
    QString out;
    out.reserve(qsizetype(size));
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    size_t i = 0;
    // True when byte i + k exists and is a continuation byte, so a sequence cut off at the end is
    // never read past size.
    auto cont = [&](size_t k) { return i + k < size && (s[i + k] & 0xC0) == 0x80; };
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.append(QChar(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && cont(1)) {
            out.append(QChar(char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F))));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            // Surrogate halves are appended as they come; two in a row form a pair in the QString
            // without further work.
            out.append(QChar(char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F))));
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            // Accepts ordinary four-byte UTF-8 as well: F0 9F 98 80 gives U+1F600, which is then
            // split into its two surrogates.
            const char32_t cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                                (s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                out.append(QChar(QChar::highSurrogate(cp)));
                out.append(QChar(QChar::lowSurrogate(cp)));
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
            i += 4;
        } else {
            // Skips a single byte, so decoding picks up again at the next valid lead byte. A
            // trailing E5 B9 gives two replacement characters.
            out.append(QChar(QChar::ReplacementCharacter));
            i += 1;
        }
    }
    return out;
}

} // namespace hv
