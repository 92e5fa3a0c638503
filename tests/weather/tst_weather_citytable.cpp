/*
 * Checks the city table built into the program: the exact bytes of the resource, the search that
 * turns a text into a "code=name" row, and the cutting of the code out of such a row. The lookup
 * rows pin one rule, that the last row containing the search text wins, and wholeTable() then runs
 * each name of the real table through it.
 */
#include "weather/citytable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QtTest>

using namespace hv;

class TestCityTable : public QObject {
    Q_OBJECT
private slots:
    void builtInBytes()
    {
        // The table is built in byte for byte as the service's list.
        QFile f(QStringLiteral(":/horavox/city-codes.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 42448);
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
                 QByteArray("3618f0b3063723de1f14d670a5c4febce5b2f4156a5d19ab303b6ec7483c85e3"));
        // The last row has no line break after it, and rows.last() below must still be a full row
        // rather than an empty one.
        QVERIFY(!bytes.endsWith("\r\n"));
        const QStringList &rows = CityTable::rows();
        QCOMPARE(rows.size(), 2586);
        QCOMPARE(rows.first(), QStringLiteral("101010100=北京"));
        QCOMPARE(rows.last(), QStringLiteral("101340904=新港"));
        QVERIFY(rows.contains(QStringLiteral("101330101=澳门")));
    }

    // The search text is matched against the whole row, code and equals sign included, not just
    // against the name. An empty result means that no row holds it.
    void lookup_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("row");
        QTest::newRow("own row") << "广州"
                                 << "101280101=广州";
        QTest::newRow("first row") << "北京"
                                   << "101010100=北京";
        QTest::newRow("shanghai") << "上海"
                                  << "101020100=上海";
        // 鞍山 is part of 马鞍山, and since the last match wins, the longer name is returned.
        QTest::newRow("later longer name wins") << "鞍山"
                                                << "101220501=马鞍山";
        QTest::newRow("taiyuan") << "太原"
                                 << "101100107=太原南郊";
        QTest::newRow("hohhot") << "呼和浩特"
                                << "101080106=呼和浩特市郊区";
        QTest::newRow("duplicate name, second row") << "朝阳"
                                                    << "101071201=朝阳";
        // An empty text is contained in any row, so the last match is the last row of the table,
        // the one builtInBytes() checks.
        QTest::newRow("empty matches every row") << ""
                                                 << "101340904=新港";
        QTest::newRow("unknown") << "伦敦"
                                 << "";
        QTest::newRow("digits match codes") << "101280601"
                                            << "101280601=深圳";
        QTest::newRow("code and equals sign") << "0101=广"
                                              << "101280101=广州";
        // The GBK bytes of 骋 occur in 顺义 across its two characters; no name holds 骋.
        QTest::newRow("no match across a character boundary") << "骋"
                                                              << "";
        QTest::newRow("case as written") << "A"
                                         << "";
        // The text holds the end of one row, a line break and the start of another. Rows are
        // searched one at a time, so nothing matches.
        QTest::newRow("no row spans a line break") << "北京\r\n101010200"
                                                   << "";
    }
    void lookup()
    {
        QFETCH(QString, search);
        QFETCH(QString, row);
        QCOMPARE(CityTable::lookupCity(search), row);
    }

    // The code is what stands before the first equals sign, so "1=2=3" gives "1"; without an
    // equals sign the whole text is returned.
    void stationCode_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("code");
        QTest::newRow("row") << "101280101=广州"
                             << "101280101";
        QTest::newRow("empty row") << ""
                                   << "";
        QTest::newRow("no equals sign") << "101280101"
                                        << "101280101";
        QTest::newRow("first equals sign") << "1=2=3"
                                           << "1";
    }
    void stationCode()
    {
        QFETCH(QString, row);
        QFETCH(QString, code);
        QCOMPARE(CityTable::stationCode(row), code);
    }

    void wholeTable()
    {
        // Every name finds a row that holds it, and exactly 67 names resolve to a later row.
        int elsewhere = 0;
        QSet<QString> codes;
        for (const QString &row : CityTable::rows()) {
            const QString name = row.section(u'=', 1);
            const QString found = CityTable::lookupCity(name);
            QVERIFY2(found.contains(name), qPrintable(row));
            // Counts names whose search ends at a row other than their own, either because a later
            // row has the same name or because a later name contains it. A change to the table or
            // to the search order moves this number.
            if (found != row)
                ++elsewhere;
            codes.insert(CityTable::stationCode(row));
        }
        QCOMPARE(elsewhere, 67);
        // As many distinct codes as builtInBytes() counts rows, so no code occurs twice.
        QCOMPARE(codes.size(), 2586);
    }
};

QTEST_GUILESS_MAIN(TestCityTable)
#include "tst_weather_citytable.moc"
