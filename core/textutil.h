#pragma once
// Text helpers shared by every subsystem. Inside the program text is QString; GBK/GB18030
// exists only at the edges (install.ini, the city table) and where lengths are counted in bytes.
#include <QByteArray>
#include <QString>

namespace hv {

// The leading decimal number of a text: blanks skipped, optional sign, digits (ASCII or
// full-width), optional fraction. No number gives 0.
double toNumber(const QString &text);
// toNumber truncated toward zero and clamped to the int range.
int toInt(const QString &text);
// Whole numbers without decimals, others in the shortest form ("3", "-2", "1.5").
QString numberText(double value);
// Removes the blanks of an INI line, ASCII spaces and tabs, at both ends. The full-width
// blank U+3000 is text: a memo indented with it keeps its indent.
QString trimBlanks(const QString &text);
// Line breaks as a Qt text control and the clock face expect them: the file's CR LF as LF.
QString lfBreaks(QString text);
// Blanks before a number: ASCII space, tab, CR, LF and U+3000.
bool isBlank(QChar c);

// GB18030, except that "€" is the single byte 0x80 both ways, as the Chinese Windows code page
// stores it (GB18030's own two-byte form for it still reads as "€"); a lone surrogate is written
// as the substitute byte 0x1A.
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);
inline QByteArray toGbk(const QString &text)
{
    return toGbk(QStringView(text));
}
inline QString fromGbk(const QByteArray &bytes)
{
    return fromGbk(QByteArrayView(bytes));
}
// Bytes of the GBK/GB18030 character that starts at p: 1, 2 or 4; 1 for a byte that starts no
// valid character (it then decodes as U+FFFD).
int gbkCharBytes(const char *p, qsizetype available);
// Length of a text in GBK bytes (a Chinese character counts 2): the size of its toGbk bytes.
int gbkLength(const QString &text);
// The longest start of a text whose toGbk bytes fit in maxBytes, never splitting a character.
QString leftGbkBytes(const QString &text, int maxBytes);

// Digit by digit in Chinese numerals 零..九 ("2020" -> "二零二零"); negative numbers get no sign.
QString chineseNumerals(qint64 value);

} // namespace hv
