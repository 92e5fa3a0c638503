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
bool isSign(QChar c, char16_t ascii, char16_t wide) { return c.unicode() == ascii || c.unicode() == wide; }
} // namespace

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\u3000';
}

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
    const double v = std::trunc(toNumber(text));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder dec("GB18030");
    return dec.decode(bytes);
}

int gbkLength(const QString &text)
{
    return int(toGbk(text).size());
}

QString leftGbkBytes(const QString &text, int maxBytes)
{
    if (gbkLength(text) <= maxBytes)
        return text;
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int b = gbkLength(ch);
        if (used + b > maxBytes)
            break;
        out += ch;
        used += b;
        i += len;
    }
    return out;
}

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
