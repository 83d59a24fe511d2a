// Files from other programs may be huge, oddly nested or hold bytes no
// writer should put there. Reading them must stay linear, and an edit must
// read back as made whatever else the file holds.

#include "StoreFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/VCard.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

namespace {

// Generous: the sanitizer build is slow and the machine may be busy; the
// faults took minutes.
constexpr qint64 timeBoundMs = 60000;

QByteArray calendar(const QByteArray& components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + components + "END:VCALENDAR\r\n";
}

// The one item of a folder of the store.
template <typename T> std::shared_ptr<T> only(outlook::PimStore& pim, const QString& folder)
{
    const outlook::Items items =
        pim.folders(QStringLiteral("Personal Folders"))->folders(folder)->items();
    return items.count() == 1 ? std::dynamic_pointer_cast<T>(items.item(1)) : nullptr;
}

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    // A million physical lines, each continuing the one before.
    void manyContinuationLinesReadInLinearTime_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("quoted-printable soft breaks")
            << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:") << QByteArray("x=\r\n") << true;
        QTest::newRow("folding without a colon")
            << QByteArray("NOTE") << QByteArray(" x=\r\n") << false;
    }
    void manyContinuationLinesReadInLinearTime()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        QFETCH(bool, wellFormed);
        const int count = 1000000;
        QByteArray data = "BEGIN:VCARD\r\nVERSION:2.1\r\n" + head;
        data.reserve(data.size() + piece.size() * count + 32);
        for (int i = 0; i < count; ++i)
            data.append(piece);
        data.append("y\r\nEND:VCARD\r\n");

        QElapsedTimer timer;
        timer.start();
        const std::optional<outlook::VCard> card = outlook::VCard::parse(data);
        QVERIFY2(timer.elapsed() < timeBoundMs,
                 QByteArray(QByteArray::number(timer.elapsed()) + " ms").constData());
        QCOMPARE(card.has_value(), wellFormed);
        if (wellFormed)
            QCOMPARE(card->text(QStringLiteral("NOTE")), QString(count, QLatin1Char('x')) + 'y');
    }

    // Writing a changed line of very many parameters, and changing them.
    void lineOfManyParametersWrittenInLinearTime()
    {
        const int count = 100000;
        QByteArray data = "BEGIN:VCARD\r\nVERSION:3.0\r\nADR;TYPE=WORK";
        for (int i = 0; i < count; ++i)
            data.append(";X-P=" + QByteArray::number(i));
        data.append(":;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n");

        QElapsedTimer timer;
        timer.start();
        const auto contact = outlook::ContactItem::fromData(nullptr, data);
        QVERIFY(contact);
        contact->setProperty(QStringLiteral("BusinessAddress"),
                             QStringLiteral("2 Side St\nSpringfield, IL 62702"));
        outlook::VCard card = contact->vcard();
        outlook::VCardLine& line = card.lines()[card.indexOf(QStringLiteral("ADR"))];
        QCOMPARE(line.types(), QStringList{QStringLiteral("work")});
        line.setParam(QStringLiteral("X-Q"), QStringLiteral("a:b"));
        line.removeParam(QStringLiteral("X-NONE"));
        const QByteArray written = card.serialize();
        QVERIFY2(timer.elapsed() < timeBoundMs,
                 QByteArray(QByteArray::number(timer.elapsed()) + " ms").constData());

        const std::optional<outlook::VCard> reread = outlook::VCard::parse(written);
        QVERIFY(reread);
        const outlook::VCardLine& adr = reread->lines().at(reread->indexOf(QStringLiteral("ADR")));
        QCOMPARE(adr.params.size(), count + 2);
        QCOMPARE(adr.params.last().value, QStringLiteral("a:b"));
        QCOMPARE(outlook::VCard::components(adr.value).at(2), QStringLiteral("2 Side St"));
    }

    // A value naming its charset keeps a NUL; written back the line names
    // none, and has to read the same.
    void nulInAValueDoesNotUndoAnEdit_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QStringList>("properties");
        const QStringList all{QStringLiteral("BusinessAddress"), QStringLiteral("HomeAddress"),
                              QStringLiteral("OtherAddress"), QStringLiteral("MailingAddress")};
        QTest::newRow("2, every address") << QByteArray("2") << all;
        QTest::newRow("2, other") << QByteArray("2") << QStringList{all.at(2)};
        QTest::newRow("3.0, mailing") << QByteArray("3.0") << QStringList{all.at(3)};
        QTest::newRow("2.1, every address") << QByteArray("2.1") << all;
    }
    void nulInAValueDoesNotUndoAnEdit()
    {
        QFETCH(QByteArray, version);
        QFETCH(QStringList, properties);
        const QByteArray data = "BEGIN:VCARD\r\nVERSION:" + version +
                                "\r\nADR;CHARSET=UTF8:" + QByteArray(1, '\0') +
                                ";;1 Main St\r\nEND:VCARD\r\n";
        const auto contact = outlook::ContactItem::fromData(nullptr, data);
        QVERIFY(contact);
        for (const QString& property : properties)
            contact->setProperty(property, QStringLiteral("22 Elm Road\nRiverside, CA 92501"));

        const auto reread = outlook::ContactItem::fromData(nullptr, contact->vcard().serialize());
        QVERIFY(reread);
        for (const QString& property : properties) {
            QVERIFY(contact->property(property).contains(QLatin1String("Riverside")));
            QCOMPARE(reread->property(property), contact->property(property));
        }
    }

    // Components KCalendarCore would read as a task beside the item's own
    // (a name it reads by its start, one ended by another name, a second
    // with the same UID or without one) must not be where its values come
    // from: an edit would then not show, or not read back after a save.
    void editOfATaskAmongOtherComponentsSticks_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("subject");
        QTest::newRow("unknown name ended by another")
            << calendar("BEGIN:VTODOD\r\nEND:e\r\nBEGIN:VTODO\r\nSUMMARY:own\r\n"
                        "PRIORITY:9\r\nEND:VTODO\r\n")
            << "own";
        QTest::newRow("name read by its start, holding the UID")
            << calendar("BEGIN:VTODO\r\nSUMMARY:own\r\nPRIORITY:9\r\nEND:VTODO\r\n"
                        "BEGIN:VTODOX\r\nUID:u\r\nSUMMARY:other\r\nPRIORITY:1\r\n"
                        "END:VTODOX\r\n")
            << "own";
        QTest::newRow("task nested in an unknown component")
            << calendar("BEGIN:X-BOX\r\nBEGIN:VTODO\r\nUID:u\r\nSUMMARY:inner\r\n"
                        "END:VTODO\r\nEND:X-BOX\r\nBEGIN:VTODO\r\nUID:u\r\n"
                        "SUMMARY:own\r\nPRIORITY:9\r\nEND:VTODO\r\n")
            << "own";
        QTest::newRow("same UID twice")
            << calendar("BEGIN:VTODO\r\nUID:u\r\nSUMMARY:own\r\nPRIORITY:9\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nUID:u\r\nSUMMARY:again\r\nEND:VTODO\r\n")
            << "own";
        QTest::newRow("moved occurrence before its series")
            << calendar("BEGIN:VTODO\r\nUID:u\r\nRECURRENCE-ID:20260108T090000Z\r\n"
                        "DTSTART:20260109T090000Z\r\nSUMMARY:moved\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nUID:u\r\nDTSTART:20260101T090000Z\r\n"
                        "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:own\r\nPRIORITY:9\r\n"
                        "END:VTODO\r\n")
            << "own";
    }
    void editOfATaskAmongOtherComponentsSticks()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, subject);
        StoreFixture fx;
        const QString path = fx.root + QStringLiteral("/Personal Folders/Tasks/item.ics");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        {
            outlook::PimStore pim(fx.root);
            const auto task = only<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
            QVERIFY(task);
            QCOMPARE(task->subject(), subject);
            QCOMPARE(task->importance(), 0);
            task->setSubject(QStringLiteral("Edited"));
            task->setImportance(2);
            QCOMPARE(task->subject(), QStringLiteral("Edited"));
            QCOMPARE(task->importance(), 2);
            task->save();
        }
        outlook::PimStore pim(fx.root);
        const auto reread = only<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
        QVERIFY(reread);
        QCOMPARE(reread->subject(), QStringLiteral("Edited"));
        QCOMPARE(reread->importance(), 2);
        const auto direct = outlook::CalendarItem::fromData(nullptr, StoreFixture::read(path));
        QVERIFY(direct);
        QCOMPARE(direct->subject(), QStringLiteral("Edited"));
    }

    // Where the calendar library and this reader would take different
    // components for the item, an edit would change one and show the other:
    // such files are left alone (and named among the files not read).
    void calendarsReadTwoWaysAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("read");
        const QByteArray series = "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20261207T093000\r\n"
                                  "RRULE:FREQ=WEEKLY\r\nSUMMARY:series\r\nEND:VEVENT\r\n";
        const auto moved = [&series](const QByteArray& recurrenceId) {
            return calendar("BEGIN:VEVENT\r\nUID:u\r\nRECURRENCE-ID:" + recurrenceId +
                            "\r\nDTSTART:20261216T110000\r\nSUMMARY:moved\r\nEND:VEVENT\r\n" +
                            series);
        };
        QTest::newRow("moved occurrence, local time") << moved("20261214T093000") << true;
        QTest::newRow("moved occurrence, UTC") << moved("20261214T083000Z") << true;
        QTest::newRow("moved occurrence, a date") << moved("20261214") << true;
        QTest::newRow("RECURRENCE-ID with a stray byte") << moved("202612,4T093000") << false;
        QTest::newRow("RECURRENCE-ID in month 13") << moved("20261314T093000") << false;
        QTest::newRow("task inside a task")
            << calendar("BEGIN:VTODO\r\nUID:a\r\nBEGIN:VTODO\r\nUID:b\r\nEND:VTODO\r\n"
                        "END:VTODO\r\n")
            << false;
        QTest::newRow("carriage return alone in a line")
            << calendar("BEGIN:VTODO\r\nUID:a\r\nSUMMARY:one\rtwo\r\nEND:VTODO\r\n") << false;
    }
    void calendarsReadTwoWaysAreLeftAlone()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, read);
        QCOMPARE(bool(outlook::CalendarItem::fromData(nullptr, data)), read);
    }

    // Parts nested past any real use are refused before KMime copies them
    // level by level; nesting as deep as that still reads.
    void deeplyNestedMessage_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("attachedMessages");
        QTest::addColumn<bool>("read");
        QTest::newRow("64 multiparts") << 64 << false << true;
        QTest::newRow("65 multiparts") << 65 << false << false;
        QTest::newRow("20000 multiparts") << 20000 << false << false;
        QTest::newRow("64 attached messages") << 64 << true << true;
        QTest::newRow("20000 attached messages") << 20000 << true << false;
    }
    void deeplyNestedMessage()
    {
        QFETCH(int, levels);
        QFETCH(bool, attachedMessages);
        QFETCH(bool, read);
        // Appended piece by piece: += of a string builder reserves the exact
        // size each time, which would make building the input quadratic.
        QByteArray data = "From: a@example.com\r\nSubject: deep\r\n";
        for (int i = 0; i < levels; ++i) {
            const QByteArray n = QByteArray::number(i);
            if (attachedMessages)
                data.append("Content-Type: message/rfc822\r\n\r\nSubject: ")
                    .append(n)
                    .append("\r\n");
            else
                // "b1." is no prefix of "b10.", so each level splits at its own lines.
                data.append("Content-Type: multipart/mixed; boundary=\"b")
                    .append(n)
                    .append(".\"\r\n\r\n--b")
                    .append(n)
                    .append(".\r\n");
        }
        data.append("Content-Type: text/plain\r\n\r\ninnermost\r\n");
        for (int i = levels - 1; i >= 0 && !attachedMessages; --i)
            data.append("--b").append(QByteArray::number(i)).append(".--\r\n");

        QElapsedTimer timer;
        timer.start();
        const auto mail = outlook::MailItem::fromData(nullptr, data, QDateTime());
        QVERIFY2(timer.elapsed() < timeBoundMs,
                 QByteArray(QByteArray::number(timer.elapsed()) + " ms").constData());
        QCOMPARE(bool(mail), read);
    }

    // A boundary line right after another is an empty part, which the mail
    // library takes as the whole rest of the body: nested, a few kilobytes of
    // them made it copy gigabytes. Such a message reads only while that stays
    // small, and an edit of it is refused, since the library would write each
    // repeated rest into the file.
    void emptyPartsRepeatTheRest()
    {
        QByteArray runaway = "From: a@example.com\r\nSubject: runaway\r\n";
        for (int i = 0; i < 24; ++i) {
            // The colon makes each boundary line read as a header field, so
            // every repeated rest still declares the next level's parts.
            const QByteArray b = "b" + QByteArray::number(i) + ":";
            runaway.append("Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n");
            for (int k = 0; k < 3; ++k)
                runaway.append("--" + b + "\r\n");
        }
        runaway.append("Content-Type: text/plain\r\n\r\nbottom\r\n");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!outlook::MailItem::fromData(nullptr, runaway, QDateTime()));
        QVERIFY2(timer.elapsed() < timeBoundMs,
                 QByteArray(QByteArray::number(timer.elapsed()) + " ms").constData());

        const QByteArray oneEmpty = "From: a@example.com\r\nSubject: one empty part\r\n"
                                    "Message-ID: <one@example.com>\r\n"
                                    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                                    "--b\r\n--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n"
                                    "--b--\r\n";
        StoreFixture fx;
        const QString path = fx.root + QStringLiteral("/Personal Folders/Inbox/one.eml");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(oneEmpty);
        }
        outlook::PimStore pim(fx.root);
        const auto mail = only<outlook::MailItem>(pim, QStringLiteral("Inbox"));
        QVERIFY(mail);
        QCOMPARE(mail->subject(), QStringLiteral("one empty part"));
        mail->save();
        QCOMPARE(StoreFixture::read(path), oneEmpty);
        mail->setSubject(QStringLiteral("Edited"));
        QVERIFY_EXCEPTION_THROWN(mail->save(), outlook::OutlookError);
        QCOMPARE(StoreFixture::read(path), oneEmpty);
    }

    // Reading a long address list and changing it: the list must not be
    // written out as text again for every address.
    void longAddressListInLinearTime()
    {
        const int count = 50000;
        QByteArray to;
        for (int i = 0; i < count; ++i)
            to.append((i ? ", " : "") + QByteArray("Person ") + QByteArray::number(i) + " <p" +
                      QByteArray::number(i) + "@example.com>");
        const QByteArray data =
            "From: a@example.com\r\nTo: " + to + "\r\nSubject: x\r\n\r\nbody\r\n";

        QElapsedTimer timer;
        timer.start();
        const auto mail = outlook::MailItem::fromData(nullptr, data, QDateTime());
        QVERIFY(mail);
        const QString read = mail->to();
        mail->setTo(read + QStringLiteral(", Last <last@example.com>"));
        const QString changed = mail->to();
        QVERIFY2(timer.elapsed() < timeBoundMs,
                 QByteArray(QByteArray::number(timer.elapsed()) + " ms").constData());
        QVERIFY(read.startsWith(QLatin1String("Person 0 <p0@example.com>, Person 1")));
        QVERIFY(changed.endsWith(QLatin1String("Person 49999 <p49999@example.com>, Last "
                                               "<last@example.com>")));
    }
};

KESTROVA_TEST_MAIN(HostileInputTest)
#include "HostileInputTest.moc"
