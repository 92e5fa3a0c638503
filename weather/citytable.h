#pragma once
// Turns a typed city name into the weather service's station code. The table is built in as
// the service's code list in GBK ("101280101=广州" rows separated by CR LF).
#include <QString>
#include <QStringList>

namespace hv {

class CityTable {
public:
    // The matching row ("101280101=广州"), or the empty text. A row matches when it contains
    // the search text anywhere, code and "=" included; the last matching row wins, so an empty
    // search gives the last row and "鞍山" gives "101220501=马鞍山".
    static QString lookupCity(const QString &search);
    // The text of a row before its first "=".
    static QString stationCode(const QString &row);
    // All rows in table order.
    static const QStringList &rows();
};

} // namespace hv
