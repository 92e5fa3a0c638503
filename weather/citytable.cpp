#include "weather/citytable.h"

#include <QFile>
#include <QStringDecoder>

namespace hv {

const QStringList &CityTable::rows()
{
    // Decoded once; GBK characters become single UTF-16 units, so a match found in the decoded
    // text can never start on the second byte of a double-byte character.
    static const QStringList table = [] {
        QFile f(QStringLiteral(":/horavox/city-codes.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        QStringDecoder gbk("GB18030");
        return QString(gbk.decode(f.readAll())).split(QStringLiteral("\r\n"));
    }();
    return table;
}

QString CityTable::lookupCity(const QString &search)
{
    const QStringList &all = rows();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->contains(search))
            return *it;
    }
    return QString();
}

QString CityTable::stationCode(const QString &row)
{
    return row.section(u'=', 0, 0);
}

} // namespace hv
