/*
 * Runs a private D-Bus session bus from dbus-daemon and checks the path from a due calendar alarm
 * to a desktop notification and back. The test connects two named connections to that bus:
 * "reminders-client" for Reminders and "reminders-server" for a fake notification server. It moves
 * the mocked Clock so the scheduler fires each alarm in turn. Then it speaks the server's signals
 * to check that only a "dismiss" on the matching id writes ACKNOWLEDGED into the calendar file.
 * initTestCase must yield the bus address before the test connects, and the fake server is
 * registered after reminders.start() so the notifier is seen turning available.
 */
#include "reminders/DesktopNotifier.h"
#include "reminders/ReminderStore.h"
#include "reminders/ReminderWindow.h"
#include "reminders/Reminders.h"
#include "support/TestMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The well-known name is also passed as the interface of the signals built in emitSignal, since
// createSignal takes path, interface, name.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

// A notification server as small as the desktop's: it keeps what it is
// asked to show, and the test speaks its signals.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One record per Notify call, appended in call order, so index 0 is the first notification
    // shown.
    struct Shown
    {
        QString app, summary, body;
        QStringList actions;
        int timeout;
    };
    QList<Shown> shown;
    QList<uint> closed;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout)
    {
        // Notify ignores the replaces id: every call yields a new record and a new id.
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(hints)
        shown.append({app, summary, body, actions, timeout});
        // Ids start at 41: the first Notify returns 1 + 40 = 41 and the second returns 42, which
        // are the ids the test's signals aim at.
        return uint(shown.size()) + 40;
    }
    // Only records the id and emits no NotificationClosed, so the test sends that signal itself.
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

class NotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs after each test function so a time set with Clock::setNow cannot leak into the next
    // one.
    void cleanup() { Clock::reset(); }

    void notifiesAndWritesTheAnswer();

private:
    void emitSignal(const QString& name, const QList<QVariant>& arguments);

    QProcess m_daemon;
    QTemporaryDir m_dir;
    QString m_address;
};

void NotificationsTest::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus): the notification path is not tested");
    // A bus of the test's own, with no service that could start a real
    // notification server.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Listens on a unix socket inside the temporary dir and lets any connection own any name and
    // send anywhere. With no service directory, nothing on this bus can be auto-started.
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type>"
               "<listen>unix:dir=" +
               m_dir.path().toUtf8() +
               "</listen>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    // --nofork keeps the daemon as this QProcess child so terminate() reaches it, and
    // --print-address writes the bus address as one line on stdout.
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + config,
                            QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    QVERIFY(m_daemon.waitForStarted());
    // QTRY waits for the daemon to print that address line.
    QTRY_VERIFY(m_daemon.canReadLine());
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void NotificationsTest::cleanupTestCase()
{
    // The named connections are dropped before the daemon they point at is stopped.
    QDBusConnection::disconnectFromBus(QStringLiteral("reminders-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("reminders-client"));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

void NotificationsTest::emitSignal(const QString& name, const QList<QVariant>& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, name);
    signal.setArguments(arguments);
    // Sent on the connection that owns the service name, as a real server's signal would be.
    QVERIFY(QDBusConnection(QStringLiteral("reminders-server")).send(signal));
}

void NotificationsTest::notifiesAndWritesTheAnswer()
{
    ReminderStore store;
    // The event starts at 15:00Z, so alarm-1 (-PT15M) falls due at 14:45 and alarm-2 (-PT5M) at
    // 14:55.
    const QString path = store.write(store.calendar(), QStringLiteral("day.ics"),
                                     "BEGIN:VEVENT\n"
                                     "UID:meeting-1\n"
                                     "DTSTAMP:20261201T120000Z\n"
                                     "DTSTART:20261214T150000Z\n"
                                     "DTEND:20261214T160000Z\n"
                                     "SUMMARY:Budget review\n"
                                     "LOCATION:Room 4\n"
                                     "BEGIN:VALARM\n"
                                     "UID:alarm-1\n"
                                     "TRIGGER:-PT15M\n"
                                     "ACTION:DISPLAY\n"
                                     "DESCRIPTION:Budget review\n"
                                     "END:VALARM\n"
                                     "BEGIN:VALARM\n"
                                     "UID:alarm-2\n"
                                     "TRIGGER:-PT5M\n"
                                     "ACTION:DISPLAY\n"
                                     "DESCRIPTION:Budget review\n"
                                     "END:VALARM\n"
                                     "END:VEVENT\n");
    // Snapshot of the stored bytes; the expected replacement below shows they use CRLF line
    // endings.
    const QByteArray before = ReminderStore::read(path);
    QDBusConnection client =
        QDBusConnection::connectToBus(m_address, QStringLiteral("reminders-client"));
    QDBusConnection serverBus =
        QDBusConnection::connectToBus(m_address, QStringLiteral("reminders-server"));
    QVERIFY(client.isConnected());
    QVERIFY(serverBus.isConnected());

    // At 14:00 neither alarm is due, and no server owns the name yet.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:00:00Z"));
    Reminders reminders([&] { return store.folders(); }, client, nullptr);
    reminders.start();
    QVERIFY(!reminders.notifier().available());

    FakeNotificationServer server;
    QVERIFY(serverBus.registerObject(objectPath, &server, QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus.registerService(serviceName));
    // The notifier turns available once the name is registered, with no restart of reminders.
    QVERIFY(reminders.notifier().available());

    // At 14:45 only alarm-1 is due, so exactly one notification should reach the server.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:45:00Z"));
    reminders.scheduler().check();
    // QTRY because the Notify call crosses the bus asynchronously.
    QTRY_COMPARE(server.shown.size(), 1);
    QTRY_COMPARE(reminders.notifier().openCount(), 1);
    const FakeNotificationServer::Shown& shown = server.shown.first();
    QCOMPARE(shown.app, QStringLiteral("Kestrova"));
    QCOMPARE(shown.summary, QStringLiteral("Budget review"));
    QVERIFY(shown.body.endsWith(QStringLiteral("\nRoom 4")));
    // Per the desktop notifications spec, a timeout of 0 means the notification never expires.
    QCOMPARE(shown.timeout, 0);
    QStringList keys;
    // Actions arrive as key, label pairs, so the even indexes hold the keys.
    for (int i = 0; i < shown.actions.size(); i += 2)
        keys << shown.actions.at(i);
    QCOMPARE(keys, QStringList({QStringLiteral("open"), QStringLiteral("snooze5"),
                                QStringLiteral("snooze10"), QStringLiteral("snooze15"),
                                QStringLiteral("snooze60"), QStringLiteral("dismiss")}));
    QVERIFY(!reminders.window()); // the desktop shows it, not the program

    // Another program's notification, and an unknown action, change nothing.
    emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("dismiss")});
    // Id 7 was never returned by the server, and "explode" is no action key the notification
    // offered.
    emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("explode")});
    // The person dismisses it on the desktop: the alarm is acknowledged.
    emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("dismiss")});
    QByteArray expected = before;
    // The acknowledgement is stamped with the mocked now, 14:45:00Z, right after alarm-1's
    // DESCRIPTION line.
    expected.replace("UID:alarm-1\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\n"
                     "DESCRIPTION:Budget review\r\n",
                     "UID:alarm-1\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\n"
                     "DESCRIPTION:Budget review\r\nACKNOWLEDGED:20261214T144500Z\r\n");
    QTRY_COMPARE(ReminderStore::read(path), expected);
    QCOMPARE(reminders.notifier().openCount(), 0);

    // The second alarm's notification closed without an answer: nothing is written.
    Clock::setNow(ReminderStore::utc("2026-12-14T14:55:00Z"));
    reminders.scheduler().check();
    QTRY_COMPARE(server.shown.size(), 2);
    QTRY_COMPARE(reminders.notifier().openCount(), 1);
    // Closes notification 42 without invoking any action, which should only drop the open count.
    emitSignal(QStringLiteral("NotificationClosed"), {uint(42), uint(2)});
    QTRY_COMPARE(reminders.notifier().openCount(), 0);
    // The file still matches the state after the first dismissal: a close writes no
    // acknowledgement.
    QCOMPARE(ReminderStore::read(path), expected);

    // Releases the well-known name before the fake server goes out of scope.
    serverBus.unregisterService(serviceName);
}

KESTROVA_TEST_MAIN(NotificationsTest)
#include "NotificationsTest.moc"
