// The real desktop notification against python3-dbusmock's notification daemon on a private
// session bus: nothing when no service runs, one Notify call when one does.
#include "core/platform/linux/dbusnotifications.h"
#include "mockcalls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");

} // namespace

class DBusNotificationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nothingWithoutAService();
    void oneNotifyCallWithTheAlarmsText();

private:
    std::optional<QList<QVariantList>> notifyCalls() const;
    void startDaemon();

    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_bus;
    QProcess m_daemon;
};

void DBusNotificationsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_address = test::startPrivateBus(m_bus, m_dir.filePath(u"bus"_qs));
    QVERIFY2(!m_address.isEmpty(), "no private bus: is dbus-daemon there?");
    // Before anything asks for the session bus: the program's default bus is this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void DBusNotificationsTest::startDaemon()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, m_address);
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(u"/usr/bin/python3"_qs, {u"-m"_qs, u"dbusmock"_qs, u"-t"_qs, u"notification_daemon"_qs});
    QVERIFY2(m_daemon.waitForStarted(5000), "python3 missing");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(), 15000);
}

void DBusNotificationsTest::cleanupTestCase()
{
    test::stopProcesses({&m_daemon, &m_bus});
}

std::optional<QList<QVariantList>> DBusNotificationsTest::notifyCalls() const
{
    return test::mockMethodCalls(QDBusConnection::sessionBus(), service, u"/org/freedesktop/Notifications"_qs,
                                 u"Notify"_qs);
}

void DBusNotificationsTest::nothingWithoutAService()
{
    DBusNotifications n;
    n.notify(u"闹钟 07:30"_qs, u"起床"_qs); // the bus answers with an error; nothing waits
    QTest::qWait(300);
    // A service that comes later is not sent the old alarm.
    startDaemon();
    QTest::qWait(300);
    QCOMPARE(test::callCount(notifyCalls()), 0);
}

void DBusNotificationsTest::oneNotifyCallWithTheAlarmsText()
{
    if (m_daemon.state() == QProcess::NotRunning)
        startDaemon();
    DBusNotifications n;
    n.notify(u"闹钟 07:30"_qs, u"起床\n喝水"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(test::callCount(notifyCalls()), 1, 5000);
    const QVariantList call = notifyCalls()->first();
    QCOMPARE(call.size(), 8);
    QCOMPARE(call[0].toString(), u"horavox"_qs);
    QCOMPARE(call[3].toString(), u"闹钟 07:30"_qs);
    QCOMPARE(call[4].toString(), u"起床\n喝水"_qs);
}

QTEST_GUILESS_MAIN(DBusNotificationsTest)
#include "tst_alarm_dbusnotifications.moc"
