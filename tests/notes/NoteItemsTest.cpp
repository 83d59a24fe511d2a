#include "notes/NoteItems.h"

#include "core/Clock.h"
#include "core/ScriptedDialogs.h"
#include "notes/NoteRecord.h"
#include "notes/NotesFixture.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/windows/ItemWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A card as another program writes it: a property of its own, a folded
// line and notes already there. Everything but NOTE must survive an append
// byte for byte.
const QByteArray LeeCard = "BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "UID:c3\r\n"
                           "N:Lee;Ann;;;\r\n"
                           "FN:Ann Lee\r\n"
                           "X-KESTROVA-FILE-AS:Lee, Ann\r\n"
                           "ORG:Lee Trading\r\n"
                           "X-ORGANIZER-TAG;X-SOURCE=fair:booth 12\\, hall B\r\n"
                           "NOTE:Met at the fair.\r\n"
                           "EMAIL;TYPE=INTERNET:ann@example.com\r\n"
                           "ADR;TYPE=WORK:;;12 Long Street with a name long enough to be folde\r\n"
                           " d over two lines;Springfield;IL;62701;USA\r\n"
                           "END:VCARD\r\n";

const QByteArray OfferMail = "From: Ann Lee <ann@example.com>\r\n"
                             "To: me@example.com\r\n"
                             "Subject: Offer\r\n"
                             "Date: Fri, 05 Mar 1999 10:12:00 -0500\r\n"
                             "Content-Type: text/plain; charset=utf-8\r\n"
                             "\r\n"
                             "Our offer stands until Friday.\r\n";

// The lines of a card other than its NOTE (with its folded continuation).
QList<QByteArray> linesBesideNote(const QByteArray& card)
{
    QList<QByteArray> kept;
    bool inNote = false;
    for (const QByteArray& line : card.split('\n')) {
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (!inNote)
                kept << line;
            continue;
        }
        inNote = line.startsWith("NOTE");
        if (!inNote)
            kept << line;
    }
    return kept;
}

struct ItemsFixture : NotesFixture
{
    explicit ItemsFixture(bool dateStamp = false) : NotesFixture(dateStamp)
    {
        QFile card(folderDir() + "/c3.vcf");
        if (card.open(QIODevice::WriteOnly))
            card.write(LeeCard);
    }
    ~ItemsFixture()
    {
        // Item windows go before the store they show.
        const QList<ItemWindow*> windows = ItemWindow::openWindows();
        qDeleteAll(windows);
    }

    // Opens a message in its own window, in front.
    std::shared_ptr<outlook::MailItem> openMail(const QByteArray& data)
    {
        auto mail = outlook::MailItem::fromData(nullptr, data, QDateTime::currentDateTime());
        if (mail)
            ItemWindow::display(mail);
        return mail;
    }
    QString cardFile() const { return folderDir() + "/c3.vcf"; }
    QByteArray cardBytes() const
    {
        QFile file(cardFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void selectText(const QString& part)
    {
        const int at = recordText()->toPlainText().indexOf(part);
        QVERIFY2(at >= 0, qPrintable(part));
        QTextCursor cursor = recordText()->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + int(part.size()), QTextCursor::KeepAnchor);
        recordText()->setTextCursor(cursor);
    }
    outlook::MailItem* shownMail()
    {
        const auto& windows = ItemWindow::openWindows();
        for (ItemWindow* window : windows)
            if (auto mail = std::dynamic_pointer_cast<outlook::MailItem>(window->currentItem()))
                return mail.get();
        return nullptr;
    }
};

} // namespace

class NoteItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    // The open message becomes a note of the selected contact: its subject
    // (after the date prefix when asked for) as title, sender, time and body
    // as text, written by the next save.
    void noteFromOpenMail_data()
    {
        QTest::addColumn<bool>("dateStamp");
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain title") << false << QByteArray("Offer") << "Offer";
        QTest::newRow("date prefix") << true << QByteArray("Offer") << "1999/03/08  Offer";
        // The marker that starts a note's list of linked files cannot be
        // part of a title.
        QTest::newRow("marker in subject")
            << false << QByteArray("Offer~~LF~~/tmp/x.txt") << "Offer/tmp/x.txt";
    }
    void noteFromOpenMail()
    {
        QFETCH(bool, dateStamp);
        QFETCH(QByteArray, subject);
        QFETCH(QString, title);
        ItemsFixture f(dateStamp);
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        Clock::setNow(QDateTime(QDate(1999, 3, 8), QTime(9, 0)));
        f.show("Baker, Bob");
        QVERIFY(f.openMail(QByteArray(OfferMail).replace("Subject: Offer", "Subject: " + subject)));

        f.menu("mNotesFromItem");

        QCOMPARE(f.titles(), QStringList{title});
        QCOMPARE(f.entryList()->currentItem()->text(), title);
        const QString text = "From: Ann Lee\nReceived: 3/5/1999 10:12:00 AM\n\n"
                             "Our offer stands until Friday.";
        QCOMPARE(f.recordText()->toPlainText(), text);
        QVERIFY(f.notes().changed());
        const QString key = f.notes().currentKey();
        const auto stored = f.notes().file().read(key);
        QVERIFY(stored);
        QCOMPARE(stored->contactKey, f.current().contactKey);
        QCOMPARE(stored->titleField, title);
        QVERIFY(f.notes().linkedFiles().isEmpty());

        f.notes().CheckEdits();
        QCOMPARE(f.storedText(key), text);
        QVERIFY(dialogs->messageBoxes().isEmpty());
    }

    // An open item that is not a received message still gives a note, with
    // "Not Available." where it has no sender or time.
    void noteFromOtherItem()
    {
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.select("Lee, Ann");
        ItemWindow::display(f.current().item);
        f.show("Baker, Bob");

        f.form().dispatchToolButton(Tool::NoteFromItem);

        QCOMPARE(f.titles(), QStringList{"Ann Lee"});
        QCOMPARE(f.recordText()->toPlainText(),
                 QString("From: Not Available.\nReceived: Not Available.\n\nMet at the fair."));
    }

    // Without an item window nothing happens and nothing is said; the
    // clipboard stays as it was.
    void nothingOpenDoesNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("create") << "mNotesFromItem";
        QTest::newRow("paste") << "mNotesPasteBody";
    }
    void nothingOpenDoesNothing()
    {
        QFETCH(QString, item);
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Baker, Bob", "k1", "Call", "as it was");
        f.show("Baker, Bob");
        QApplication::clipboard()->setText("on the clipboard");

        f.menu(item);

        QCOMPARE(f.titles(), QStringList{"Call"});
        QCOMPARE(f.recordText()->toPlainText(), QString("as it was"));
        QCOMPARE(QApplication::clipboard()->text(), QString("on the clipboard"));
        QVERIFY(!f.notes().changed());
        QVERIFY(dialogs->messageBoxes().isEmpty());
        QVERIFY(dialogs->notices().isEmpty());
    }

    // The open item's body goes in at the insertion point and stays on the
    // clipboard; an empty body changes neither note nor clipboard.
    void pastesTheBody_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("body") << OfferMail << "Price: Our offer stands until Friday.agreed"
                              << "Our offer stands until Friday.";
        QByteArray empty = OfferMail;
        empty.truncate(empty.indexOf("\r\n\r\n") + 4);
        QTest::newRow("empty body") << empty << "Price: agreed"
                                    << "on the clipboard";
    }
    void pastesTheBody()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, note);
        QFETCH(QString, clipboard);
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Baker, Bob", "k1", "Call", "Price: agreed");
        f.show("Baker, Bob");
        QApplication::clipboard()->setText("on the clipboard");
        QVERIFY(f.openMail(mail));
        QTextCursor cursor = f.recordText()->textCursor();
        cursor.setPosition(int(QString("Price: ").size()));
        f.recordText()->setTextCursor(cursor);

        f.form().dispatchToolButton(Tool::PasteItemBody);

        QCOMPARE(f.recordText()->toPlainText(), note);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QVERIFY(dialogs->messageBoxes().isEmpty());
    }

    // The selection (or the whole note) goes to the end of the contact's
    // notes under the note's title; every other line of the card stays as
    // its writer left it.
    void appendsToTheContact_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("added");
        QTest::newRow("selection") << true << "\n* Offer :\tcall back Monday\n";
        QTest::newRow("whole note")
            << false << "\n* Offer :\tAsked us to call back Monday.\nPrices as listed.\n";
    }
    void appendsToTheContact()
    {
        QFETCH(bool, selection);
        QFETCH(QString, added);
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Offer", "Asked us to call back Monday.\\par Prices as listed.");
        f.show("Lee, Ann");
        QCOMPARE(f.recordText()->toPlainText(),
                 QString("Asked us to call back Monday.\nPrices as listed."));
        if (selection)
            f.selectText("call back Monday");
        const QByteArray before = f.cardBytes();

        f.menu("mNotesAppend");

        QCOMPARE(f.reread(f.session.root, "c3")->body(), "Met at the fair." + added);
        const QByteArray after = f.cardBytes();
        QCOMPARE(linesBesideNote(after), linesBesideNote(before));
        QVERIFY(dialogs->notices().isEmpty());
    }

    // When another program changed the contact meanwhile and the person
    // saves nothing, they are told; the card keeps the other program's
    // version and the note is unchanged.
    void appendSavedNothingSaysSo()
    {
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Offer", "call back Monday");
        f.show("Lee, Ann");
        QByteArray theirs = LeeCard;
        theirs.replace("Met at the fair.", "Changed elsewhere.");
        QFile card(f.cardFile());
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.write(theirs);
        card.close();
        dialogs->expectChoice(ScriptedDialogs::PressEscape);
        dialogs->expectNotice(QMessageBox::Ok);

        f.form().dispatchToolButton(Tool::AppendToContactNote);

        QCOMPARE(f.cardBytes(), theirs);
        QCOMPARE(dialogs->notices().size(), 1);
        QVERIFY2(dialogs->notices().first().text.contains("was not added"),
                 qPrintable(dialogs->notices().first().text));
        QCOMPARE(f.recordText()->toPlainText(), QString("call back Monday"));
        QCOMPARE(f.current().item->body(), QString("Met at the fair."));
    }

    // The note goes into a new message in its window, addressed to the
    // address the details pane shows, with the full name when asked for.
    void sendsAsEmail_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QByteArray>("templateTo");
        QTest::addColumn<QStringList>("to");
        // The message file keeps standard addresses; the name and address
        // may come back in either form, but never a space before the bracket.
        const QStringList named{"Ann Lee[smtp:ann@example.com]", "Ann Lee <ann@example.com>"};
        QTest::newRow("with full name") << "Yes" << QByteArray() << named;
        QTest::newRow("address alone") << "No" << QByteArray() << QStringList{"ann@example.com"};
        // The template's own recipient never receives the note.
        QTest::newRow("template names someone")
            << "Yes" << QByteArray("Old Boss <boss@corp.example>") << named;
        QTest::newRow("template names someone, address alone")
            << "No" << QByteArray("boss@corp.example") << QStringList{"ann@example.com"};
    }
    void sendsAsEmail()
    {
        QFETCH(QString, fullName);
        QFETCH(QByteArray, templateTo);
        QFETCH(QStringList, to);
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        WriteSetting("Kestrova", "Main", "FullName on eMail", fullName);
        if (!templateTo.isEmpty()) {
            const QString path = f.session.dir.filePath("Addressed.oft");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                       "X-Unsent: 1\r\nSubject: Hello\r\nTo: " +
                       templateTo + "\r\n\r\nBody\r\n");
            file.close();
            WriteSetting("Kestrova", "Main", "Inbox Template File", path);
        }
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Offer", "call back Monday");
        f.show("Lee, Ann");
        QCOMPARE(f.form().controls().eMailAddress->text(), QString("ann@example.com"));
        const size_t records = f.notes().file().notesOf(f.current().contactKey).size();

        f.form().dispatchToolButton(Tool::SendNote);

        outlook::MailItem* mail = f.shownMail();
        QVERIFY(mail);
        QCOMPARE(mail->subject(), QString("Offer"));
        QCOMPARE(mail->body(), QString("call back Monday"));
        QVERIFY2(to.contains(mail->to()), qPrintable(mail->to()));
        QCOMPARE(f.notes().file().notesOf(f.current().contactKey).size(), records);
        QVERIFY(dialogs->notices().isEmpty());
    }

    // A template that is not there is named in a message; nothing opens.
    void missingTemplateSaysSo()
    {
        ItemsFixture f;
        ScriptedDialogs::Install dialogs;
        const QString missing = f.session.dir.filePath("gone/Inbox.oft");
        WriteSetting("Kestrova", "Main", "Inbox Template File", missing);
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Offer", "call back Monday");
        f.show("Lee, Ann");
        dialogs->expectNotice(QMessageBox::Ok);

        f.menu("mNotesSend");

        QVERIFY(!f.shownMail());
        QCOMPARE(dialogs->notices().size(), 1);
        QVERIFY2(dialogs->notices().first().text.contains(missing),
                 qPrintable(dialogs->notices().first().text));
    }
};

KESTROVA_TEST_MAIN(NoteItemsTest)
#include "NoteItemsTest.moc"
