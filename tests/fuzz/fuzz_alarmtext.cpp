// The alarm and shutdown moments are stored as text in install.ini, which a user may edit by
// hand. A text names a moment only in the exact form the clock writes.
#include "alarm/datetimetext.h"
#include "fuzz/fuzzcheck.h"

#include <QString>
#include <cstdint>

using namespace hv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime moment = momentOfText(text);
    if (moment.isValid()) {
        HV_FUZZ_CHECK(dateTimeText(moment) == text);
        HV_FUZZ_CHECK(momentOfText(dateTimeText(moment)) == moment);
    }
    return 0;
}
