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
// Removes ASCII blanks (space, tab, CR, LF) and the full-width blank U+3000 at both ends.
QString trimBlanks(const QString &text);
bool isBlank(QChar c);

QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
// Length of a text in GBK bytes (a Chinese character counts 2).
int gbkLength(const QString &text);
// The first maxBytes GBK bytes of a text, never splitting a character.
QString leftGbkBytes(const QString &text, int maxBytes);

// Digit by digit in Chinese numerals 零..九 ("2020" -> "二零二零"); negative numbers get no sign.
QString chineseNumerals(qint64 value);

} // namespace hv
