// The real power-off against a stand-in logind on a private bus. The machine's own system bus
// must stay out of reach: the environment points at the private bus before anything else runs,
// and a power-off aimed anywhere else aborts the test.
#include "core/platform/linux/logindpoweroff.h"
#include "mockcalls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");

} // namespace

class LogindPowerOffTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addressComesFromTheEnvironment();
    void noBusAtTheAddressIsAFailure();
    // Has to stay last: the mock keeps its recorded calls, and the test before it expects none.
    void onePowerOffCallWithoutInteraction();

private:
    // Call this before any power-off that is meant to succeed.
    void requirePrivateBus(const LogindPowerOff &p) const;
    std::optional<QList<QVariantList>> powerOffCalls() const;

    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_daemon;
    QProcess m_logind;
};

void LogindPowerOffTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Until the private bus is up, any system bus use must fail rather than find the real one.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + m_dir.filePath(u"none"_qs).toUtf8());

    m_address = test::startPrivateBus(m_daemon, m_dir.filePath(u"bus"_qs));
    QVERIFY2(!m_address.isEmpty(), "no private bus: is dbus-daemon there?");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_qs, m_address);
    // Both variables lead to the private bus, so the mock cannot reach a real one whichever kind
    // it asks for.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, m_address);
    m_logind.setProcessEnvironment(env);
    m_logind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_logind.start(u"/usr/bin/python3"_qs, {u"-m"_qs, u"dbusmock"_qs, u"--system"_qs, u"-t"_qs, u"logind"_qs});
    QVERIFY2(m_logind.waitForStarted(5000), "python3 missing");

    // A connection of the test's own, kept under the name "probe" so that powerOffCalls can pick
    // it up again later.
    QDBusConnection probe = QDBusConnection::connectToBus(m_address, u"probe"_qs);
    QVERIFY(probe.isConnected());
    // A started process is not yet a service: the test may go on only once the mock owns the
    // logind name.
    QTRY_VERIFY_WITH_TIMEOUT(probe.interface()->isServiceRegistered(login1).value(), 15000);
}

void LogindPowerOffTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"probe"_qs);
    // Stopped in the order given, so the mock goes while its bus is still there.
    test::stopProcesses({&m_logind, &m_daemon});
}

void LogindPowerOffTest::requirePrivateBus(const LogindPowerOff &p) const
{
    // qFatal and not QVERIFY, because a failed QVERIFY would return from this helper alone and the
    // caller would still power off. An empty address is refused too, since two empty ones would
    // compare as equal.
    if (m_address.isEmpty() || p.busAddress() != m_address ||
        qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS") != m_address)
        qFatal("refusing to power off through %s: not this test's private bus", qPrintable(p.busAddress()));
}

std::optional<QList<QVariantList>> LogindPowerOffTest::powerOffCalls() const
{
    return test::mockMethodCalls(QDBusConnection(u"probe"_qs), login1, u"/org/freedesktop/login1"_qs, u"PowerOff"_qs);
}

void LogindPowerOffTest::addressComesFromTheEnvironment()
{
    QCOMPARE(LogindPowerOff::systemBusAddress(), m_address);
    QCOMPARE(LogindPowerOff().busAddress(), m_address);
}

void LogindPowerOffTest::noBusAtTheAddressIsAFailure()
{
    // Nothing listens on this socket path, so connecting must fail.
    LogindPowerOff nowhere(u"unix:path="_qs + m_dir.filePath(u"none"_qs));
    // The warning is required as well: the test fails if it does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^no bus at"_qs));
    QVERIFY(!nowhere.powerOff());
    // 0 and not -1: the mock did answer, and no request went astray to it.
    QCOMPARE(test::callCount(powerOffCalls()), 0);
}

void LogindPowerOffTest::onePowerOffCallWithoutInteraction()
{
    LogindPowerOff power;
    requirePrivateBus(power);
    QVERIFY(power.powerOff());
    QTRY_COMPARE_WITH_TIMEOUT(test::callCount(powerOffCalls()), 1, 5000);
    QTest::qWait(300); // a second request would have arrived by now
    const QList<QVariantList> calls = *powerOffCalls();
    QCOMPARE(calls.size(), 1);
    // The single argument is logind's `interactive` flag; false means that no authorisation
    // question may be shown to a user.
    QCOMPARE(calls[0], QVariantList{false});
}

QTEST_GUILESS_MAIN(LogindPowerOffTest)
#include "tst_alarm_logindpoweroff.moc"
