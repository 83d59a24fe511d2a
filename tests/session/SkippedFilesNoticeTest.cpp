// The notice about files the program's folders could not use.

#include "session/SkippedFilesNotice.h"

#include "SessionFixture.h"
#include "core/ScriptedDialogs.h"
#include "session/OutlookSession.h"
#include "support/TestMain.h"

#include <QtTest>

class SkippedFilesNoticeTest : public QObject
{
    Q_OBJECT

    static void write(const QString& path, const QByteArray& data)
    {
        // A failed QVERIFY here returns from this helper only, not from the calling test.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    // A readable card and an unreadable one in Contacts: only the readable one becomes an item,
    // and the other should be reported once with its native path and reason.
    void toldOnceAboutEachSetOfFiles()
    {
        SessionFixture fixture;
        outlook::PimStore(fixture.root).ensureDefaultStore();
        SessionFixture::writePaths();
        const QString contacts = fixture.root + "/Personal Folders/Contacts/";
        const QString tasks = fixture.root + "/Personal Folders/Tasks/";
        write(contacts + "good.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good\r\nEND:VCARD\r\n");
        write(contacts + "bad.vcf", "no card here\n");
        ScriptedDialogs::Install dialogs;
        OutlookSession session;
        QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
        SkippedFilesNotice notice(session);

        QCOMPARE(session.contactsFolder()->items().count(), 1);
        dialogs->expectNotice(QMessageBox::Ok);
        // check returns true when it showed a notice, and false when every skipped file was
        // already told.
        QVERIFY(notice.check(nullptr));
        QCOMPARE(dialogs->notices().size(), 1);
        QVERIFY(dialogs->notices().last().text.startsWith("1 file of your folders"));
        QVERIFY(dialogs->notices().last().text.contains(
            QDir::toNativeSeparators(contacts + "bad.vcf") + ": it holds no card"));
        QVERIFY(!notice.check(nullptr)); // told already

        // A new one: told again, with both.
        write(tasks + "broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n");
        // Reading the task folder is what finds the half-written calendar file; the next check
        // then counts two files.
        QCOMPARE(session.tasksFolder()->items().count(), 0);
        dialogs->expectNotice(QMessageBox::Ok);
        QVERIFY(notice.check(nullptr));
        QVERIFY(dialogs->notices().last().text.startsWith("2 files of your folders"));
        QVERIFY(dialogs->notices().last().text.contains("broken.ics"));

        // Mended: nothing more to say.
        QVERIFY(QFile::remove(contacts + "bad.vcf"));
        QVERIFY(QFile::remove(tasks + "broken.ics"));
        (void)session.contactsFolder()->items();
        (void)session.tasksFolder()->items();
        // The skipped list empties only after both folders were read again above.
        QVERIFY(notice.skipped().isEmpty());
        QVERIFY(!notice.check(nullptr));
    }
};

KESTROVA_TEST_MAIN(SkippedFilesNoticeTest)
#include "SkippedFilesNoticeTest.moc"
