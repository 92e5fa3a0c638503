/*
 * Keeps one JSON document as a global variable of a script engine and does each operation by
 * building a short script text around a member path. isMemberPath() checks a path before it is
 * pasted into script, and resolvePath() then puts the root name in front where needed. Values
 * travel as escaped literals or, as JSON, through __hv_in. Backslashes in plain texts are held in
 * the engine as character 9216 (U+2400) and turned back on reading. Without an engine the
 * operations give false, 0, or empty results.
 */
#include "weather/scriptjson.h"

#include "core/textutil.h"

#include <cmath>

namespace hv {

namespace {

// Looks at single UTF-16 units, so Chinese names pass, while a letter stored as a surrogate pair
// does not.
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}
bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
bool isLineTerminator(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

// In script this reads .replace(str_reg, '\\'), a literal of one backslash, so each str_Code
// character becomes a backslash again.
const QString kToText = QStringLiteral(".replace(str_reg, '\\\\')");
const QString kParseInput = QStringLiteral("__hv_parse(__hv_in)");

} // namespace

ScriptJson::ScriptJson(const QString &rootName) : m_root(rootName)
{
    create();
}

void ScriptJson::create()
{
    // Dropped first, so each early return below leaves no engine, which is the state the other
    // methods test for.
    m_engine.reset();
    // The root goes into a var statement, so it has to be one plain identifier: "data" passes,
    // "a.b" and "a[0]" do not. Emptiness is tested separately because isMemberPath() accepts an
    // empty path.
    if (m_root.isEmpty() || m_root.contains(u'.') || m_root.contains(u'[') || !isMemberPath(m_root))
        return;
    auto engine = ScriptEngine::create(QStringLiteral("var ") + m_root +
                                       QStringLiteral(" = {}, str_Code = String.fromCharCode(9216), "
                                                      "str_reg = new RegExp(str_Code, 'g')"));
    if (!engine)
        return;
    m_engine = std::move(engine);
}

bool ScriptJson::isMemberPath(const QString &path)
{
    const qsizetype n = path.size();
    qsizetype i = 0;
    // On success i stands just after the name. A failure ends the whole check, so it does not
    // matter where i is left then.
    auto identifier = [&] {
        if (i >= n || !isIdentifierStart(path[i]))
            return false;
        for (++i; i < n && isIdentifierPart(path[i]); ++i) {
        }
        return true;
    };
    // Takes a number or a quoted key: [0] and ['a b'] pass, [-1] and [x] do not. A backslash is
    // refused inside a key, so the next matching quote is certain to be the closing one.
    auto bracket = [&] { // at '['
        ++i;
        // isDigit() also accepts digits of other writing systems, which do not form numbers in
        // script source, hence the extra ASCII test.
        if (i < n && path[i].isDigit() && path[i].unicode() < 0x80) {
            while (i < n && path[i].unicode() < 0x80 && path[i].isDigit())
                ++i;
        } else if (i < n && (path[i] == u'\'' || path[i] == u'"')) {
            const QChar quote = path[i++];
            while (i < n && path[i] != quote) {
                if (path[i] == u'\\' || isLineTerminator(path[i]))
                    return false;
                ++i;
            }
            if (i >= n)
                return false;
            ++i;
        } else {
            return false;
        }
        if (i >= n || path[i] != u']')
            return false;
        ++i;
        return true;
    };
    // The empty path stands for the root, which resolvePath() fills in.
    if (n == 0)
        return true;
    if (path[0] == u'[') {
        if (!bracket())
            return false;
    } else if (!identifier()) {
        return false;
    }
    // Each further part has to begin with a dot or a bracket. "a.b[0].c" passes; "a b", "a()" and
    // "a=1" are refused, so a path can name a member but not call or assign anything.
    while (i < n) {
        if (path[i] == u'.') {
            ++i;
            if (!identifier())
                return false;
        } else if (path[i] == u'[') {
            if (!bracket())
                return false;
        } else {
            return false;
        }
    }
    return true;
}

QString ScriptJson::scriptLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'\'');
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out.append(QStringLiteral("\\\\"));
            break;
        case u'\'':
            out.append(QStringLiteral("\\'"));
            break;
        case u'"':
            out.append(QStringLiteral("\\\""));
            break;
        case u'\r':
            out.append(QStringLiteral("\\r"));
            break;
        case u'\n':
            out.append(QStringLiteral("\\n"));
            break;
        default:
            // Other line terminators and control characters would end or break the literal.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'\'');
    return out;
}

bool ScriptJson::parse(const QString &json)
{
    // An engine that has run nothing since it was set up is as good as a new one, and setting
    // one up costs milliseconds.
    const bool fresh = m_engine && m_engine.use_count() == 1 && !m_engine->isUsed();
    // An engine that has been used or has another holder is replaced instead of emptied, so the
    // other holder keeps its document.
    if (m_engine && !fresh)
        create();
    if (!m_engine)
        return false;
    // Null goes in first because a failing parse leaves the assignment undone, and the last test
    // then gives false. The result of the middle line is not used: valid JSON such as 0 or false
    // would read as false there. The JSON text null also ends as false.
    m_engine->addCode(QStringLiteral("var ") + m_root + QStringLiteral(" = null"));
    m_engine->evalFlag(m_root + QStringLiteral(" = ") + kParseInput, &json);
    return m_engine->evalFlag(m_root + QStringLiteral(" != null"));
}

bool ScriptJson::clear()
{
    return m_engine && m_engine->evalFlag(m_root + QStringLiteral(" = {}"));
}

QString ScriptJson::toJson()
{
    return m_engine ? m_engine->evalText(QStringLiteral("JSON.stringify(") + m_root + u')' + kToText) : QString();
}

bool ScriptJson::resolvePath(QString &path)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    // A path that starts with the root name is tried as it stands. With the root "data", the
    // member "database" also starts that way, but no such global is found, so it goes on to become
    // "data.database". Likewise "[0]" becomes "data[0]".
    if (path.startsWith(m_root) && m_engine->evalFlag(path + QStringLiteral(" != null")))
        return true;
    if (path.isEmpty())
        path = m_root;
    else if (path.startsWith(u'['))
        path = m_root + path;
    else
        path = m_root + u'.' + path;
    // path stays completed even when this gives false, which lets callers create a new member with
    // it. A missing parent makes the script throw, and that reads as false too.
    return m_engine->evalFlag(path + QStringLiteral(" != null"));
}

bool ScriptJson::setValue(QString path, const QString &value, bool asJson)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    const bool existed = resolvePath(path);
    if (asJson) {
        // An existing member is merged: an array gets the new elements appended, and {"a":1} with
        // {"b":2} ends up holding both. An empty text is read as {}, which adds nothing.
        if (existed) {
            const QString source = value.isEmpty() ? QStringLiteral("{}") : value;
            return m_engine->evalFlag(QStringLiteral("get__extend(") + path + QStringLiteral(", ") + kParseInput + u')',
                                      &source);
        }
        return m_engine->evalFlag(path + QStringLiteral(" = ") + kParseInput, &value);
    }
    // The script first reads the literal back to the exact text and then swaps its backslashes, so
    // a\b is stored as a, U+2400, b.
    return m_engine->evalFlag(path + QStringLiteral(" = ") + scriptLiteral(value) +
                              QStringLiteral(".replace(/\\\\/g, str_Code)"));
}

bool ScriptJson::setJson(QString path, const QString &json)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    // Called for the completed path; the result is ignored because the member may not exist yet.
    // In contrast to setValue(), an existing value is replaced and not merged.
    resolvePath(path);
    return m_engine->evalFlag(path + QStringLiteral(" = ") + kParseInput, &json);
}

int ScriptJson::typeOf(QString path)
{
    if (!m_engine || !isMemberPath(path))
        return 0;
    resolvePath(path);
    if (m_engine->evalFlag(path + QStringLiteral(" == null")))
        return 0;
    // Used because typeof would say "object" for arrays and objects alike. A kind not listed
    // below, such as a function, gives -1.
    const QString kind = m_engine->evalText(QStringLiteral("Object.prototype.toString.call(") + path + u')');
    if (kind == QLatin1String("[object String]"))
        return 6;
    if (kind == QLatin1String("[object Array]"))
        return 5;
    if (kind == QLatin1String("[object Object]"))
        return 4;
    if (kind == QLatin1String("[object Number]"))
        return 2;
    if (kind == QLatin1String("[object Boolean]"))
        return 1;
    // A missing intermediate member makes the null test itself fail.
    return kind.isEmpty() ? 0 : -1;
}

QString ScriptJson::getText(QString path, bool asJson)
{
    if (!m_engine || !isMemberPath(path))
        return QString();
    // Null reads as the empty text in both forms.
    if (!resolvePath(path))
        return QString();
    if (asJson)
        return m_engine->evalText(QStringLiteral("JSON.stringify(") + path + u')' + kToText);
    // toString() comes first because replace() exists on strings only; the number 12 gives "12".
    return m_engine->evalText(path + QStringLiteral(".toString()") + kToText);
}

int ScriptJson::memberNames(QStringList &names, QString path)
{
    // Emptied before the checks, so a refused path does not leave old names beside a count of 0.
    names.clear();
    if (!m_engine || !isMemberPath(path))
        return 0;
    resolvePath(path);
    const QString all = m_engine->evalText(QStringLiteral("get__name_All(") + path + u')');
    // Splitting an empty text would give one empty name and a count of 1, so it is left out.
    if (!all.isEmpty())
        names = all.split(QStringLiteral("\r\n"));
    return int(names.size());
}

int ScriptJson::arrayLength(QString path)
{
    if (!m_engine || !isMemberPath(path))
        return 0;
    resolvePath(path);
    // get__count() gives 0 for anything but an array, and a failed evaluation reads as 0 too.
    return int(m_engine->evalNumber(QStringLiteral("get__count(") + path + u')'));
}

ScriptJson ScriptJson::getObject(QString path)
{
    ScriptJson object;
    // The member is copied as JSON text into an engine of its own, so changes to the returned
    // object do not reach this document.
    object.parse(getJson(path));
    return object;
}

QString ScriptJson::valueExpression(const QString &value, bool asJson) const
{
    // Stored like setValue's texts, backslashes held as str_Code.
    return asJson ? kParseInput : scriptLiteral(value) + QStringLiteral(".replace(/\\\\/g, str_Code)");
}

bool ScriptJson::push(const QString &value, QString path, bool asJson)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    resolvePath(path);
    // Anything but an array at the path is first replaced by a new empty one. The script's push()
    // returns the new length, at least 1, so the flag is true on success. The input is passed for
    // JSON alone, since a literal already carries its text.
    return m_engine->evalFlag(QStringLiteral("if (Object.prototype.toString.call(") + path +
                                  QStringLiteral(") != '[object Array]') { ") + path +
                                  QStringLiteral(" = new Array() } ") + path + QStringLiteral(".push(") +
                                  valueExpression(value, asJson) + u')',
                              asJson ? &value : nullptr);
}

ScriptJson ScriptJson::elementObject(int index, QString path)
{
    ScriptJson object;
    if (!m_engine || !isMemberPath(path))
        return object;
    resolvePath(path);
    // Past the end of the array JSON.stringify gives undefined, on which .replace fails. parse()
    // then gets the empty text and the returned object holds null.
    object.parse(m_engine->evalText(QStringLiteral("JSON.stringify(") + path + u'[' + QString::number(index) +
                                    QStringLiteral("])") + kToText));
    return object;
}

QString ScriptJson::elementText(int index, QString path, bool asJson)
{
    if (!m_engine || !isMemberPath(path))
        return QString();
    resolvePath(path);
    const QString element = path + u'[' + QString::number(index) + u']';
    if (asJson)
        return m_engine->evalText(QStringLiteral("JSON.stringify(") + element + u')' + kToText);
    return m_engine->evalText(element + kToText);
}

bool ScriptJson::setElement(int index, QString path, const QString &value, bool asJson)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    resolvePath(path);
    // No array is made here, in contrast to push(): with nothing at the path the script fails and
    // the result is false. An index past the end makes an array longer.
    return m_engine->evalFlag(path + u'[' + QString::number(index) + QStringLiteral("] = ") +
                                  valueExpression(value, asJson),
                              asJson ? &value : nullptr);
}

bool ScriptJson::removeElement(int index, QString path)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    resolvePath(path);
    // Later elements move down, so removing index 1 from [a, b, c] leaves [a, c]. splice() returns
    // an array, which counts as true even when empty, so true does not prove that an element was
    // removed.
    return m_engine->evalFlag(path + QStringLiteral(".splice(") + QString::number(index) + QStringLiteral(", 1)"));
}

bool ScriptJson::removeMember(QString path)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    resolvePath(path);
    // delete gives true for a member that was not there, as long as its parent exists. The root is
    // a declared variable, which delete leaves in place with false.
    return m_engine->evalFlag(QStringLiteral("delete ") + path);
}

bool ScriptJson::setNumber(QString path, double number)
{
    if (!m_engine || !isMemberPath(path))
        return false;
    resolvePath(path);
    QString text;
    // NaN and the infinities are written as the script's own global names. JSON has no form for
    // them, so JSON.stringify later writes null.
    if (std::isnan(number))
        text = QStringLiteral("NaN");
    else if (std::isinf(number))
        text = number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    else
        text = QStringLiteral("(") + numberText(number) + u')';
    return m_engine->evalFlag(path + QStringLiteral(" = ") + text);
}

double ScriptJson::getNumber(QString path)
{
    if (!m_engine || !isMemberPath(path))
        return 0;
    resolvePath(path);
    // Text is read as a number as well: a member "12" gives 12, and a missing one gives 0.
    return m_engine->evalNumber(path);
}

QString ScriptJson::getJson(QString path)
{
    if (!m_engine || !isMemberPath(path))
        return QString();
    resolvePath(path);
    // A member that is null gives the text "null" here, where getText() gives the empty text. A
    // missing member gives the empty text, because JSON.stringify returns undefined and .replace
    // fails on it.
    return m_engine->evalText(QStringLiteral("JSON.stringify(") + path + u')' + kToText);
}

} // namespace hv
