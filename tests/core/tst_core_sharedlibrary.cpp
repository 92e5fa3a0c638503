/*
 * Checks openLibrary against the system's maths library: a table of names and addresses of
 * function pointers goes in, and either the pointers are filled and the message stays empty, or
 * the call fails, the pointers are null and the message gives the reason in one line. The failing
 * cases are rows of a data function, which the test of the same name runs one at a time.
 */
#include "core/platform/sharedlibrary.h"

#include <QtTest>

using namespace hv;

namespace {

// The members start null, so a pointer that can be called after openLibrary must have been filled
// by it.
struct MathApi {
    double (*cos)(double) = nullptr;
    double (*sqrt)(double) = nullptr;
    double (*missing)(double) = nullptr;
};

} // namespace

class SharedLibraryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void functionsAreTakenFromTheLibrary()
    {
        MathApi m;
        const LibraryFunction functions[] = {{"cos", reinterpret_cast<void **>(&m.cos)},
                                             {"sqrt", reinterpret_cast<void **>(&m.sqrt)}};
        QString problem;
        QVERIFY(openLibrary("libm.so.6", functions, LibraryScope::Local, &problem));
        QCOMPARE(problem, QString());
        QVERIFY(m.cos && m.sqrt);
        QCOMPARE(m.cos(0.0), 1.0);
        QCOMPARE(m.sqrt(16.0), 4.0);
    }

    void whatIsMissingIsSaidInOneLine_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<bool>("withMissingFunction");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such library") << QByteArray("libhoravox-none.so.1") << false << "libhoravox-none.so.1";
        QTest::newRow("a function the library lacks")
            << QByteArray("libm.so.6") << true << "libm.so.6 has no hv_no_such_function";
    }
    void whatIsMissingIsSaidInOneLine()
    {
        QFETCH(QByteArray, soname);
        QFETCH(bool, withMissingFunction);
        QFETCH(QString, said);
        MathApi m;
        // A good name stands before the unknown one and another after it, so the last check covers
        // entries on both sides of the failure.
        QList<LibraryFunction> functions = {{"cos", reinterpret_cast<void **>(&m.cos)}};
        if (withMissingFunction)
            functions.append({"hv_no_such_function", reinterpret_cast<void **>(&m.missing)});
        functions.append({"sqrt", reinterpret_cast<void **>(&m.sqrt)});
        QString problem;
        QVERIFY(!openLibrary(soname.constData(), functions, LibraryScope::Global, &problem));
        QVERIFY2(problem.contains(said), qPrintable(problem));
        QVERIFY2(!problem.contains(u'\n'), qPrintable(problem));
        // Half a table is no table: a caller that missed the result still finds nothing to call.
        QVERIFY(!m.cos && !m.sqrt && !m.missing);
    }
};

QTEST_GUILESS_MAIN(SharedLibraryTest)
#include "tst_core_sharedlibrary.moc"
