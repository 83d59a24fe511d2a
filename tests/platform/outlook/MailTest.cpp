/*
 * Tests reading, editing and saving mail messages kept as files in the Inbox directory of a
 * StoreFixture root. Each test puts message bytes there, either copied fixtures or messages built
 * inline, then opens a PimStore on the root, reaches the folder through inbox() and checks what
 * MailItem reports. Most tests then save and open a second PimStore on the same root, so the
 * checks see what reached the disk and not the first item's memory. A save without a change must
 * leave the file byte for byte as it was. An edit must read back in a fresh store. A maildir
 * cur/new/tmp layout reads as one folder.
 */
#include "StoreFixture.h"
#include "platform/outlook/MailItem.h"
#include "support/TestMain.h"

namespace {

// The directory on disk that the store reads as its Inbox; tests write message files here before
// any PimStore is opened on the root.
QString inboxPath(const StoreFixture& fx)
{
    return fx.root + QStringLiteral("/Personal Folders/Inbox");
}

// Looked up on each call, so a test holding two stores (pim and again) gets each store's own
// folder.
outlook::Folder* inbox(outlook::PimStore& pim)
{
    return pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Inbox"));
}

// The copy is made owner readable and writable whatever permissions it came with, so a later save
// can write the file in place; the target is returned so a caller can keep it as the item's path.
QString copy(const QString& fixture, const QString& target)
{
    QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/") + fixture, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace

class MailTest : public QObject
{
    Q_OBJECT

private slots:
    void readsMail_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QDateTime>("received"); // invalid: the file's time
        // The expected time carries a one-hour offset; QDateTime compares the moments, so a time
        // read in another zone still matches if it is the same instant.
        QTest::newRow("quoted-printable, Latin-1, encoded-word Q")
            << "mail-qp.eml" << QStringLiteral("Grüße aus Berlin")
            << QStringLiteral("Schöne Grüße, weiter\nJürgen") << "Ann Bee <ann@example.com>"
            << QStringLiteral("Jürgen Müller")
            << QDateTime(QDate(2026, 12, 14), QTime(9, 30), QTimeZone(3600));
        // This fixture has no Date header, so the invalid value here makes the test expect the
        // file's modification time instead.
        QTest::newRow("base64 in multipart, encoded-word B, no date")
            << "mail-base64.eml" << QStringLiteral("Übersicht")
            << QStringLiteral("Zahlen für Q4: 12 €\nBis bald") << "ann@example.com, bob@example.com"
            << "Pat Q" << QDateTime();
    }
    void readsMail()
    {
        QFETCH(QString, file);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, to);
        QFETCH(QString, sender);
        QFETCH(QDateTime, received);
        StoreFixture fx;
        const QString path = copy(file, inboxPath(fx) + QStringLiteral("/") + file);
        // Read before the store opens, so the comparison after the save catches any rewrite of the
        // file, even one that keeps the meaning.
        const QByteArray before = StoreFixture::read(path);
        outlook::PimStore pim(fx.root);
        const outlook::Items items = inbox(pim)->items();
        QCOMPARE(items.count(), 1);
        // Items are counted from 1: with a count of 1, item(1) is the only message.
        const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(items.item(1));
        QVERIFY(mail);
        QCOMPARE(mail->subject(), subject);
        QCOMPARE(mail->body(), body);
        QCOMPARE(mail->to(), to);
        QCOMPARE(mail->senderName(), sender);
        QCOMPARE(mail->receivedTime(),
                 received.isValid() ? received : QFileInfo(path).lastModified());
        // Saved without a change, the message stays byte for byte as it came.
        mail->save();
        QCOMPARE(StoreFixture::read(path), before);
    }

    // Messages other programs wrote, in shapes that an edit used to turn
    // into a file that no longer reads, or reads back otherwise.
    void editReadsBack_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("attachment as the whole message")
            << QByteArray("From: a@example.com\r\nContent-Type: application/octet-stream\r\n"
                          "\r\nbody\r\n");
        QTest::newRow("uuencoded text")
            << QByteArray("From: a@example.com\r\nContent-Type: text/plain\r\n"
                          "Content-Transfer-Encoding: x-uuencode\r\n\r\n"
                          "begin 644 f.txt\r\n#0V%T\r\n`\r\nend\r\n");
        QTest::newRow("7bit text gets umlauts")
            << QByteArray("From: a@example.com\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                          "Content-Transfer-Encoding: 7bit\r\n\r\nplain\r\n");
        // A header with no value, followed by a header whose name holds a control byte, both of
        // which must survive being written back.
        QTest::newRow("empty header, then a control character in a name")
            << QByteArray("X-Empty:\r\nX-Bad\x15Name: value\r\n\r\nbody\r\n");
        // Two spaces and 90 letters push the line past the 78 characters at which RFC 5322
        // recommends folding, so the written line may be broken and must read back the same.
        QTest::newRow("long value after two spaces")
            << QByteArray("Subject: x\r\nX-Note:  " + QByteArray(90, 'a') + "\r\n\r\nbody\r\n");
        QTest::newRow("Message-ID twice, the first empty")
            << QByteArray("Message-ID:\r\nMessage-ID: <b@m>\r\nSubject: x\r\n\r\nbody\r\n");
        QTest::newRow("multipart without a text part")
            << QByteArray("From: a@example.com\r\nMessage-ID: <c@m>\r\n"
                          "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                          "Content-Type: application/octet-stream\r\n\r\nAAAA\r\n--b--\r\n");
        // The first From and Date cannot be decoded and the second can; the sender read before the
        // edit must still be the one read after it.
        QTest::newRow("From and Date twice, the first unreadable")
            << QByteArray("From: =?x?=\r\nDate: Mon, 14 Dec 202?x?=\r\nSubject: x\r\n"
                          "From: b@example.com\r\nDate: Mon, 14 Dec 2026 09:30:00 +0100\r\n"
                          "\r\nbody\r\n");
        QTest::newRow("sender's encoded word glued to other text")
            << QByteArray("From: 0=?ISO-8859-1?Q?J=FCrgen_M=FCller?= <j@example.de>\r\n"
                          "Cc: x=?UTF-8?Q?=C3=A9?= <c@example.de>\r\nSubject: x\r\n\r\nbody\r\n");
        QTest::newRow("Content-Type twice in a part")
            << QByteArray("From: a@example.com\r\nContent-Type: multipart/mixed; boundary=b\r\n"
                          "\r\n--b\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                          "Content-Type: multipart/mixed; boundary=c\r\n\r\ntext\r\n--b--\r\n");
        // QByteArrayLiteral keeps the embedded NUL bytes; built from a plain C string, the data
        // would end at the first NUL.
        QTest::newRow("NUL bytes in a text part's boundary")
            << QByteArrayLiteral("From: a@example.com\r\nContent-Type: text/plain; "
                                 "boundary=\"b\0\0\"; charset=us-ascii\r\n\r\nbody\r\n");
    }
    void editReadsBack()
    {
        QFETCH(QByteArray, message);
        StoreFixture fx;
        QFile file(inboxPath(fx) + QStringLiteral("/message.eml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(message);
        // Flushed before the modification time is set; buffered bytes written later would move the
        // time again.
        file.flush();
        // Without a Date the message shows the file's time, which the save
        // moves on: that one is not compared.
        const QDateTime fileTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
        QVERIFY(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
        file.close();
        const QString subject = QStringLiteral("Grüße");
        const QString body = QStringLiteral("Schöne Grüße,\nJürgen");
        QString uid;
        QString sender;
        QDateTime received;
        {
            outlook::PimStore pim(fx.root);
            const auto mail =
                std::dynamic_pointer_cast<outlook::MailItem>(inbox(pim)->items().item(1));
            QVERIFY(mail);
            // Identity, sender and time are captured before the edit, so the reread can show that
            // the edit changed nothing else.
            uid = mail->uid();
            sender = mail->senderName();
            received = mail->receivedTime();
            mail->setSubject(subject);
            mail->setBody(body);
            QCOMPARE(mail->body(), body);
            mail->save();
        }
        outlook::PimStore pim(fx.root);
        const outlook::Items items = inbox(pim)->items();
        QCOMPARE(items.count(), 1);
        QCOMPARE(items.item(1)->subject(), subject);
        QCOMPARE(items.item(1)->body(), body);
        // The item keeps its identity and what the list shows of it.
        QCOMPARE(items.item(1)->uid(), uid);
        const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(items.item(1));
        QCOMPARE(mail->senderName(), sender);
        if (received != fileTime)
            QCOMPARE(mail->receivedTime(), received);
    }

    void maildirFolders()
    {
        StoreFixture fx;
        const QString box = inboxPath(fx);
        // A maildir layout: QDir::mkpath creates each subdirectory, and the Inbox must still
        // report no subfolders.
        for (const char* sub : {"cur", "new", "tmp"})
            QDir(box).mkpath(QLatin1String(sub));
        // Only the file in cur carries the flag suffix after the colon; its path is kept so the
        // save can be shown to write back to that same file.
        const QString cur = copy(QStringLiteral("mail-qp.eml"),
                                 box + QStringLiteral("/cur/1765700000.M1P2.host:2,S"));
        copy(QStringLiteral("mail-base64.eml"), box + QStringLiteral("/new/1765700001.M3P4.host"));
        copy(QStringLiteral("mail-base64.eml"), box + QStringLiteral("/tmp/1765700002.M5P6.host"));
        outlook::PimStore pim(fx.root);
        QCOMPARE(inbox(pim)->folderCount(), 0);
        const outlook::Items items = inbox(pim)->items();
        // Three files are placed but two items are expected: the copy in tmp is not read as a
        // message.
        QCOMPARE(items.count(), 2);
        // The first item is the one from cur, since its subject is the quoted-printable fixture's.
        const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(items.item(1));
        QCOMPARE(mail->subject(), QStringLiteral("Grüße aus Berlin"));
        mail->setSubject(QStringLiteral("Re: Grüße"));
        mail->save();
        QCOMPARE(mail->filePath(), cur);
        // After the save, cur still holds exactly one file, so the edit replaced the message and
        // did not add a second one.
        QCOMPARE(QDir(box + QStringLiteral("/cur")).entryList(QDir::Files).size(), 1);
        outlook::PimStore again(fx.root);
        QCOMPARE(inbox(again)->items().item(1)->subject(), QStringLiteral("Re: Grüße"));
        QCOMPARE(std::dynamic_pointer_cast<outlook::MailItem>(inbox(again)->items().item(1))
                     ->senderName(),
                 QStringLiteral("Jürgen Müller"));
        // A header that MailItem does not model is still in the file after the edit.
        QVERIFY(StoreFixture::read(cur).contains("X-Custom-Header: keep"));
    }

    void newMailRoundTrip()
    {
        StoreFixture fx;
        QString entryId;
        {
            outlook::PimStore pim(fx.root);
            const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(
                inbox(pim)->createItem(outlook::ItemKind::Mail));
            QVERIFY(mail);
            mail->setTo(QStringLiteral("Zoë <zoe@example.com>"));
            mail->setSubject(QStringLiteral("Über den Plan"));
            mail->setBody(QStringLiteral("Zeile 1\nZeile 2 äöü"));
            mail->save();
            // The save gives a new item a file name with the .eml extension.
            QVERIFY(mail->fileName().endsWith(QLatin1String(".eml")));
            entryId = mail->entryId();
        }
        outlook::PimStore pim(fx.root);
        // Only the entry ID survives the first store; with the folder's store ID it finds the same
        // message in a fresh store.
        const auto mail = std::dynamic_pointer_cast<outlook::MailItem>(
            pim.getItemFromID(entryId, inbox(pim)->storeId()));
        QVERIFY(mail);
        QCOMPARE(mail->to(), QStringLiteral("Zoë <zoe@example.com>"));
        QCOMPARE(mail->subject(), QStringLiteral("Über den Plan"));
        QCOMPARE(mail->body(), QStringLiteral("Zeile 1\nZeile 2 äöü"));
    }
};

KESTROVA_TEST_MAIN(MailTest)
#include "MailTest.moc"
