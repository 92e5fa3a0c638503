#pragma once
// GB18030 from built-in tables: opening ICU's converter for the few settings a start reads
// cost a megabyte of memory and a millisecond before the first window.
#include <QByteArray>

namespace hv::gb18030 {

// Where a sequence stands in the tables: a two-byte one (trail 0x40-0x7E or 0x80-0xFE) among the
// 190 trails of its lead, a four-byte one counted through all four bytes' ranges.
constexpr int twoByteIndex(unsigned lead, unsigned trail)
{
    return int((lead - 0x81) * 190 + trail - 0x40 - (trail > 0x7F));
}
constexpr quint32 fourByteIndex(const char *p)
{
    const auto b = [p](int i) { return quint32(uchar(p[i])); };
    return (((b(0) - 0x81) * 10 + b(1) - 0x30) * 126 + b(2) - 0x81) * 10 + b(3) - 0x30;
}

// The character of a two- or four-byte sequence (as gbkCharBytes measures it); U+FFFD for a
// four-byte sequence the standard leaves unmapped.
char32_t decode(const char *p, int bytes);
// Appends the bytes of a character above ASCII; a lone surrogate becomes 0x1A.
void append(QByteArray &out, char32_t u);

} // namespace hv::gb18030
