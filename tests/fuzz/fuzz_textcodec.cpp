// The GBK edge of the program: install.ini and the city table are read with fromGbk and written
// with toGbk, and byte counts (the read limit, the calendar's layout) come from gbkLength and
// leftGbkBytes. They must agree with each other on every text, valid Unicode or not.
#include "core/textutil.h"
#include "fuzz/fuzzcheck.h"

#include <QString>
#include <cstdint>
#include <cstring>

using namespace hv;

namespace {

bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// The first byte chooses how the rest is read (bit 0: GBK bytes or raw UTF-16, which may hold
// lone surrogates) and where a cut is made (the other bits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    QString text;
    if (mode & 1) {
        text.resize(qsizetype(size / 2));
        std::memcpy(text.data(), data, size / 2 * 2);
    } else {
        text = fromGbk(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    }

    const QByteArray bytes = toGbk(text);
    HV_FUZZ_CHECK(gbkLength(text) == bytes.size());
    // The whole text fits its own length; a cut is a prefix within the bytes it was given.
    HV_FUZZ_CHECK(leftGbkBytes(text, int(bytes.size())) == text);
    const int cut = int(bytes.size()) * (mode >> 1) / 127;
    const QString left = leftGbkBytes(text, cut);
    HV_FUZZ_CHECK(text.startsWith(left));
    HV_FUZZ_CHECK(toGbk(left).size() <= cut);
    HV_FUZZ_CHECK(bytes.startsWith(toGbk(left)));
    // Valid Unicode survives the file: written and read back it is the same text.
    if (!hasLoneSurrogate(text))
        HV_FUZZ_CHECK(fromGbk(bytes) == text);
    // Bytes read and written again read the same: a settings file is not changed by a save.
    const QString again = fromGbk(bytes);
    HV_FUZZ_CHECK(fromGbk(toGbk(again)) == again);
    return 0;
}
