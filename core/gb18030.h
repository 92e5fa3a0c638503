#pragma once
// GB18030 from built-in tables: opening ICU's converter for the few settings a start reads
// cost a megabyte of memory and a millisecond before the first window.
#include <QByteArray>

namespace hv::gb18030 {

// The character of a two- or four-byte sequence (as gbkCharBytes measures it); U+FFFD for a
// four-byte sequence the standard leaves unmapped.
char32_t decode(const char *p, int bytes);
// Appends the bytes of a character above ASCII; a lone surrogate becomes 0x1A.
void append(QByteArray &out, char32_t u);

} // namespace hv::gb18030
