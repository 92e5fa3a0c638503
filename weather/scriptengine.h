#pragma once
// One Duktape heap with json2 and the JSON helper functions loaded. Only the program's own
// expression texts are ever evaluated here; text from outside reaches the engine only as the
// value of the global __hv_in, which the expressions hand to JSON.parse.
#include <QString>
#include <memory>

struct duk_hthread;

namespace hv {

class ScriptEngine {
public:
    // A heap may hold at most this many bytes; a bigger value fails like any bad input.
    static constexpr size_t kHeapLimit = 64u << 20;

    // A ready engine, or nullptr when the heap or its library could not be set up.
    // `setup` runs after the library, as part of setting up.
    static std::shared_ptr<ScriptEngine> create(const QString &setup = QString(), size_t heapLimit = kHeapLimit);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // Declarations and statements; true when they ran without error.
    bool addCode(const QString &code);
    // Evaluates an expression; `input`, when given, is the value of __hv_in meanwhile.
    // A failing evaluation gives false, the empty text or 0 (undefined and null read as "").
    bool evalFlag(const QString &expr, const QString *input = nullptr);
    QString evalText(const QString &expr, const QString *input = nullptr);
    double evalNumber(const QString &expr, const QString *input = nullptr);

    size_t heapUsed() const;
    // False until something is evaluated after the engine was set up.
    bool isUsed() const { return m_used; }

private:
    ScriptEngine() = default;
    enum class As { Nothing, Flag, Text, Number };
    struct Result {
        bool ok = false;
        bool flag = false;
        QString text;
        double number = 0;
    };
    Result eval(const QString &expr, const QString *input, As as, bool program);

    struct Heap;
    std::unique_ptr<Heap> m_heap;
    bool m_used = false;
};

// Texts cross into the engine as CESU-8 (each UTF-16 unit on its own), like a script engine
// that works in UTF-16; back out, pairs of surrogates join again.
QByteArray toCesu8(const QString &text);
QString fromCesu8(const char *data, size_t size);

} // namespace hv
