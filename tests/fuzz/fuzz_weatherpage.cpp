// The weather service's answer is outside input: its page is cut into two objects that a script
// engine's JSON reader parses, and the clock shows the result.
#include "fuzz/fuzzcheck.h"
#include "weather/weatherline.h"

#include <QByteArray>
#include <cstdint>

using namespace hv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const WeatherValues v = readWeatherPage(body);
    const QString line = composeWeatherLine(QStringLiteral("广州"), v);
    HV_FUZZ_CHECK(line.startsWith(QStringLiteral("广州 现在:")));
    // The day names come from the clock's own table, never from the page.
    HV_FUZZ_CHECK(weatherNames().contains(v.todayName) && weatherNames().contains(v.tomorrowName));
    return 0;
}
