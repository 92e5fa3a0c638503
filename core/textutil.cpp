#include "core/textutil.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <limits>

namespace hv {

namespace {
// Value of an ASCII or full-width digit, else -1.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'\uFF10' && u <= u'\uFF19')
        return u - u'\uFF10';
    return -1;
}
bool isSign(QChar c, char16_t ascii, char16_t wide)
{
    return c.unicode() == ascii || c.unicode() == wide;
}
} // namespace

// Works on its own by-value copy. Only the pair CR LF is replaced; a lone CR stays.
QString lfBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\u3000';
}

// Reading stops at the first character that does not fit, so "12px" gives 12 and "1.2.3" gives
// 1.2. A sign or point without a digit gives 0, and ".5" gives 0.5.
double toNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (isSign(text[i], u'-', u'\uFF0D') || isSign(text[i], u'+', u'\uFF0B'))) {
        negative = isSign(text[i], u'-', u'\uFF0D');
        ++i;
    }
    // Accumulate as a decimal string and let the C library round it correctly.
    QByteArray digits;
    bool any = false;
    for (; i < n && digitValue(text[i]) >= 0; ++i) {
        digits.append(char('0' + digitValue(text[i])));
        any = true;
    }
    if (i < n && isSign(text[i], u'.', u'\uFF0E')) {
        ++i;
        QByteArray frac;
        for (; i < n && digitValue(text[i]) >= 0; ++i) {
            frac.append(char('0' + digitValue(text[i])));
            any = true;
        }
        // The point is added only when digits follow it, so "5." is passed on as "5".
        if (!frac.isEmpty())
            digits += '.' + frac;
    }
    if (!any)
        return 0;
    const double v = std::strtod(digits.constData(), nullptr);
    return negative ? -v : v;
}

int toInt(const QString &text)
{
    // The clamps come before the cast because converting a double outside the int range is
    // undefined in C++. "-2.9" gives -2, and a very long digit string ends at the int maximum.
    const double v = std::trunc(toNumber(text));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QString numberText(double value)
{
    // Below 1e15 the cast to qint64 is exact, and it turns -0.0 into "0". Other values get 15
    // significant digits, which hides binary noise: 0.1 + 0.2 reads "0.3".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString trimBlanks(const QString &text)
{
    const auto iniBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype b = 0, e = text.size();
    while (b < e && iniBlank(text[b]))
        ++b;
    while (e > b && iniBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

namespace {
constexpr char16_t Euro = u'\u20AC';
constexpr char EuroByte = '\x80';

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

// Reads p[0] unconditionally, so available must be at least 1. The second byte decides the form:
// 0x30 to 0x39 announces four bytes, 0x40 to 0xFE except 0x7F a pair. A four-byte form that is cut
// short or malformed counts as 1, so the caller moves on by a single byte.
int gbkCharBytes(const char *p, qsizetype available)
{
    const auto b = uchar(p[0]);
    if (b < 0x81 || b == 0xFF || available < 2)
        return 1;
    const auto t = uchar(p[1]);
    if (t >= 0x30 && t <= 0x39) {
        const bool four = available >= 4 && uchar(p[2]) >= 0x81 && uchar(p[2]) <= 0xFE && uchar(p[3]) >= 0x30 &&
                          uchar(p[3]) <= 0x39;
        return four ? 4 : 1;
    }
    return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE) ? 2 : 1;
}

QByteArray toGbk(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size() * 2);
    // The converter writes the runs between the characters with a rule of their own. A lone
    // surrogate is the substitute 0x1A wherever it stands (the converter drops one at the end).
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c == Euro || c.isSurrogate()) {
            out += encoder.encode(text.sliced(run, i - run));
            out += c == Euro ? EuroByte : '\x1A';
            run = i + 1;
        }
    }
    out += encoder.encode(text.sliced(run));
    return out;
}

QString fromGbk(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(p, n);
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString out;
    out.reserve(n);
    // The converter reads the runs of whole characters between the bytes that have a rule of
    // their own. A 0x80 where a character starts is the euro sign; inside a two-byte character it
    // is a trail byte like any other. A byte that starts no character is U+FFFD, never dropped (a
    // lead byte at the end of a line would otherwise vanish) nor allowed to swallow the byte
    // after it.
    qsizetype run = 0;
    while (i < n) {
        const int len = gbkCharBytes(p + i, n - i);
        const auto b = uchar(p[i]);
        if (b == uchar(EuroByte) || (b > 0x80 && len == 1)) {
            out += decoder.decode(bytes.sliced(run, i - run));
            out += b == uchar(EuroByte) ? QChar(Euro) : QChar(QChar::ReplacementCharacter);
            run = i + 1;
        }
        i += len;
    }
    out += decoder.decode(bytes.sliced(run));
    return out;
}

int gbkLength(const QString &text)
{
    return int(toGbk(text).size());
}

QString leftGbkBytes(const QString &text, int maxBytes)
{
    const QByteArray bytes = toGbk(text);
    if (bytes.size() <= maxBytes)
        return text;
    // toGbk writes each character (a surrogate pair, a lone surrogate, any other UTF-16 unit) as
    // one sequence that gbkCharBytes measures: count the whole ones that fit, then keep as many
    // characters.
    qsizetype characters = 0;
    for (qsizetype at = 0;; ++characters) {
        at += gbkCharBytes(bytes.constData() + at, bytes.size() - at);
        if (at > maxBytes)
            break;
    }
    qsizetype end = 0;
    for (; characters > 0; --characters)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

// No place words are inserted: 15 gives "一五", not "十五".
QString chineseNumerals(qint64 value)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    const QString plain = QString::number(value < 0 ? -value : value);
    QString out;
    for (QChar c : plain)
        out += digits[c.unicode() - u'0'];
    return out;
}

} // namespace hv
