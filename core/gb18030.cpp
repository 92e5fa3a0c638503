/*
 * Converts between GB18030 sequences and code points with tables for the BMP and plain arithmetic
 * above it. Both directions number four-byte sequences by one linear index, which
 * appendFourBytes() turns back into bytes.
 */
#include "core/gb18030.h"

#include "core/gb18030table.h"

#include <algorithm>
#include <array>

namespace hv::gb18030 {

namespace {

constexpr int trailsPerLead = 190;
constexpr quint32 lastBmpIndex = 39419;     // 0x8431A439, U+FFFF
constexpr quint32 firstPlaneIndex = 189000; // 0x90308130, U+10000
constexpr char16_t replacement = 0xFFFD;

// The two-byte form of each BMP character, 0 where it has none; the first sequence that reads
// as a character is its form.
constexpr std::array<quint16, 0x10000> twoByteForms()
{
    std::array<quint16, 0x10000> forms{};
    // Runs backwards so that the lowest index is written last and wins when several sequences give
    // one character.
    for (int i = std::size(twoByte) - 1; i >= 0; --i) {
        const int t = i % trailsPerLead;
        // Trail 0x7F is skipped: t = 62 gives 0x7E, t = 63 gives 0x80.
        forms[twoByte[i]] = quint16((0x81 + i / trailsPerLead) << 8 | (0x40 + t + (t >= 0x3F)));
    }
    return forms;
}
constexpr std::array<quint16, 0x10000> twoByteForm = twoByteForms();

void appendFourBytes(QByteArray &out, quint32 index)
{
    char b[4];
    // Undoes fourByteIndex(), last byte first. For 189000 the remainders are 0, 0 and 0 and 15 is
    // left, giving 0x90308130.
    b[3] = char(0x30 + index % 10);
    index /= 10;
    b[2] = char(0x81 + index % 126);
    index /= 126;
    b[1] = char(0x30 + index % 10);
    b[0] = char(0x81 + index / 10);
    out.append(b, 4);
}

} // namespace

char32_t decode(const char *p, int bytes)
{
    if (bytes == 2)
        return twoByte[twoByteIndex(uchar(p[0]), uchar(p[1]))];
    const quint32 index = fourByteIndex(p);
    // The offset 0xFFFFF is U+10FFFF, the last code point; anything beyond is unmapped.
    if (index >= firstPlaneIndex)
        return index - firstPlaneIndex <= 0xFFFFF ? char32_t(0x10000 + index - firstPlaneIndex) : replacement;
    if (index > lastBmpIndex)
        return replacement;
    // Finds the first run starting after the index, so the one before it is the candidate; the
    // runs must be sorted by index.
    const auto run = std::upper_bound(std::begin(fourByteRuns), std::end(fourByteRuns), index,
                                      [](quint32 i, const FourByteRun &r) { return i < r.index; });
    // The begin test must come first, as there is no run before it. An index in a gap between runs
    // fails the count test.
    if (run == std::begin(fourByteRuns) || index - std::prev(run)->index >= std::prev(run)->count)
        return replacement;
    return std::prev(run)->first + (index - std::prev(run)->index);
}

void append(QByteArray &out, char32_t u)
{
    if (u > 0xFFFF) {
        appendFourBytes(out, firstPlaneIndex + (u - 0x10000));
        return;
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
        out.append('\x1A');
        return;
    }
    if (const quint16 form = twoByteForm[u]) {
        out.append(char(form >> 8));
        out.append(char(form & 0xFF));
        return;
    }
    // Searches by character, not by index, so the binary search in decode() does not carry over.
    for (const FourByteRun &r : fourByteRuns) {
        if (u >= r.first && u - r.first < r.count) {
            appendFourBytes(out, r.index + (u - r.first));
            return;
        }
    }
    out.append('\x1A'); // ASCII, which is not asked for here
}

} // namespace hv::gb18030
