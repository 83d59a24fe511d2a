// The letter window on a started program: the three layouts for a fixed
// day, the letter kept as a note, a note as the letter's start, and print.

#include "core/Clock.h"
#include "core/ScriptedDialogs.h"
#include "correspondence/LetterCommands.h"
#include "correspondence/LetterWindow.h"
#include "notes/NotesFixture.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

struct LetterFixture : NotesFixture
{
    ScriptedDialogs::Install dialogs;
    int opened = 0;

    explicit LetterFixture(bool dateStamp = false) : NotesFixture(dateStamp)
    {
        add("c3", "Lee, Ann", "Lee Trading", [](outlook::ContactItem& c) {
            c.setFullName("Ann Lee");
            c.setJobTitle("Buyer");
            c.setBusinessAddress("12 Long Street\nSpringfield");
            c.setHomeAddress("9 Elm Road\nShelbyville");
        });
    }
    LetterCommands& letters() { return *program->notes().findChild<LetterCommands*>(); }
    // Opens the letter window from the main window and runs drive on it
    // while it is open.
    void open(Tool tool, const std::function<void(LetterWindow&)>& drive)
    {
        letters().showWindow = [&](LetterWindow& w) {
            ++opened;
            w.show();
            drive(w);
        };
        form().dispatchToolButton(tool);
    }
    template <typename W> static W* child(LetterWindow& w, const QString& name)
    {
        W* widget = w.findChild<W*>(name);
        if (!widget)
            qWarning() << "no widget" << name;
        return widget;
    }
    static void click(LetterWindow& w, const QString& name)
    {
        if (name.startsWith("format:"))
            child<QListWidget>(w, "lstFormat")->setCurrentRow(name.mid(7).toInt());
        else
            child<QAbstractButton>(w, name)->click();
    }
};

const QString Day = "Monday, March 5, 2001";

} // namespace

class LetterTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::setNow(QDateTime(QDate(2001, 3, 5), QTime(10, 30))); }
    void cleanup() { Clock::reset(); }

    // Each option rebuilds the opening from scratch; {B} and {H} stand for
    // the business and home addresses as the contact keeps them.
    void layouts_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("text");
        const QString dear = "\n\nDear Ann Lee,\n\n";
        QTest::newRow("style 1 on opening")
            << QStringList{} << Day + "\n\n\nLee Trading\n{B}" + dear;
        QTest::newRow("style 2, primary return address")
            << QStringList{"format:1"}
            << "PO Box 7\nTowncenter\n\n\n" + Day + "\n\n\nLee Trading\n{B}" + dear;
        QTest::newRow("style 2, no return address: three empty lines first")
            << QStringList{"format:1", "optNoReturn"}
            << "\n\n\n" + Day + "\n\n\nLee Trading\n{B}" + dear;
        QTest::newRow("style 2, secondary")
            << QStringList{"optSecondary", "format:1"}
            << "Suite 9\n\n\n" + Day + "\n\n\nLee Trading\n{B}" + dear;
        QTest::newRow("personal") << QStringList{"format:2"} << Day + "\n\n";
        QTest::newRow("home: the address alone")
            << QStringList{"optHome"} << Day + "\n\n\n{H}" + dear;
        // The check boxes put the company in whatever address is chosen.
        QTest::newRow("home, then full name") << QStringList{"optHome", "chkFullName"}
                                              << Day + "\n\n\nLee Trading\nAnn Lee\n{H}" + dear;
        QTest::newRow("name and title, then back to business")
            << QStringList{"chkFullName", "chkJobTitle", "optBusiness"}
            << Day + "\n\n\nLee Trading\nAnn Lee\nBuyer\n{B}" + dear;
        QTest::newRow("other address is empty")
            << QStringList{"optOther"} << Day + "\n\n\nLee Trading\n" + dear;
    }
    void layouts()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, text);
        LetterFixture f;
        WriteSetting("Kestrova", "Envelopes", "PrimaryReturn", "PO Box 7\r\nTowncenter");
        WriteSetting("Kestrova", "Envelopes", "SecondaryReturn", "Suite 9");
        WriteSetting("Kestrova", "Main", "FontName", "Courier New");
        WriteSetting("Kestrova", "Main", "FontSize", "12");
        QVERIFY(f.start());
        f.select("Lee, Ann");
        QVERIFY(f.current().businessAddress.contains("12 Long Street"));
        QString expected = text;
        expected.replace("{B}", f.current().businessAddress);
        expected.replace("{H}", f.current().homeAddress);

        QString shown;
        QTextCharFormat last;
        f.open(Tool::Letter, [&](LetterWindow& w) {
            QCOMPARE(w.windowTitle(), QString("Lee, Ann - Printing Letters"));
            // No user address in the preferences: that option is off.
            QVERIFY(!LetterFixture::child<QRadioButton>(w, "optWordAddress")->isEnabled());
            for (const QString& name : clicks)
                LetterFixture::click(w, name);
            shown = w.text()->toPlainText();
            QVERIFY(w.text()->textCursor().atEnd());
            last = w.text()->textCursor().charFormat();
        });
        QCOMPARE(f.opened, 1);
        QCOMPARE(shown, expected);
        // The whole letter, and what is typed next, in the default font.
        QCOMPARE(last.fontFamily(), QString("Courier New"));
        QCOMPARE(last.fontPointSize(), 12.0);
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // An empty full name still gets its salutation, in both business styles.
    void salutationWithoutName()
    {
        LetterFixture f;
        QVERIFY(f.start());
        f.select("Lee, Ann");
        f.current().fullName.clear();
        QStringList texts;
        f.open(Tool::Letter, [&](LetterWindow& w) {
            texts << w.text()->toPlainText();
            LetterFixture::click(w, "format:1");
            texts << w.text()->toPlainText();
        });
        QCOMPARE(texts.size(), 2);
        for (const QString& text : texts)
            QVERIFY2(text.endsWith("\n\nDear ,\n\n"), qPrintable(text));
    }

    // The letter becomes a new note of the contact, listed at once and found
    // again when the contact's notes are read from the file; the note shown
    // stays the current one.
    void savedAsNote_data()
    {
        QTest::addColumn<bool>("dateStamp");
        QTest::addColumn<QString>("title");
        QTest::newRow("dated titles") << true << "2001/03/05  Letter Created";
        QTest::newRow("plain titles") << false << "Letter Created On " + Day;
    }
    void savedAsNote()
    {
        QFETCH(bool, dateStamp);
        QFETCH(QString, title);
        LetterFixture f(dateStamp);
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Minutes", "agreed on the dates");
        f.show("Lee, Ann");
        QCOMPARE(f.notes().currentKey(), QString("k1"));
        f.recordText()->append("still typing");
        f.notes().setChanged(true);

        f.dialogs->expectMessageBox("No");
        f.dialogs->expectMessageBox("Yes");
        f.open(Tool::Letter, [&](LetterWindow& w) {
            w.text()->append("Thank you for your order.");
            // No writes nothing; Yes adds the note and the window stays.
            w.action("mFileSave")->trigger();
            QCOMPARE(f.titles(), QStringList{"Minutes"});
            LetterFixture::click(w, "Image31");
            QVERIFY(w.isVisible());
        });

        const QString contact = f.current().contactKey;
        QCOMPARE(f.dialogs->messageBoxes().size(), 2);
        const MessageBoxRequest& asked = f.dialogs->messageBoxes().first();
        QCOMPARE(asked.heading, QString("Saving Letters"));
        QCOMPARE(asked.message, QString("Do you want to save this letter now?"));
        QCOMPARE(asked.picture, QString("HandShake"));
        QCOMPARE(f.titles(), QStringList({title, "Minutes"}));
        // Opening saved the shown note's edits; it is still the note the
        // main window shows and saves, and a save writes it, not the letter.
        QCOMPARE(f.notes().currentKey(), QString("k1"));
        QCOMPARE(f.notes().currentTitle(), QString("Minutes"));
        QCOMPARE(f.entryList()->currentItem()->text(), QString("Minutes"));
        f.recordText()->append("and the price");
        f.notes().setChanged(true);
        f.notes().SaveNote();
        QVERIFY(f.storedText("k1").contains("still typing"));
        QVERIFY(f.storedText("k1").contains("and the price"));

        const auto stored = f.notes().file().notesOf(contact);
        QCOMPARE(int(stored.size()), 2);
        const auto letter =
            std::find_if(stored.begin(), stored.end(), [](const auto& n) { return n.key != "k1"; });
        QCOMPARE(letter->record.titleField, title);
        QCOMPARE(letter->record.fileAs, QString("Lee, Ann"));
        QVERIFY(f.storedText(letter->key).contains("Dear Ann Lee,"));
        QVERIFY(f.storedText(letter->key).contains("Thank you for your order."));

        f.show("Lee, Ann");
        QVERIFY(f.titles().contains(title));
    }

    // Opened from a note, the letter starts with the note; the next option
    // writes a letter in its place.
    void startsWithShownNote()
    {
        LetterFixture f;
        QVERIFY(f.start());
        f.write("Lee, Ann", "k1", "Minutes", "{\\b call back} Monday");
        f.show("Lee, Ann");
        QStringList texts;
        bool bold = false;
        f.open(Tool::NoteInLetter, [&](LetterWindow& w) {
            texts << w.text()->toPlainText();
            QTextCursor at(w.text()->document());
            at.setPosition(1);
            bold = at.charFormat().fontWeight() == QFont::Bold;
            LetterFixture::click(w, "optBusiness");
            texts << w.text()->toPlainText();
            // And the note again at the cursor, from the Editor menu.
            w.action("mEditorInsertNote")->trigger();
            texts << w.text()->toPlainText();
        });
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QString("call back Monday"));
        QVERIFY(bold);
        QVERIFY(texts[1].startsWith(Day + "\n\n\nLee Trading\n"));
        QCOMPARE(texts[2], texts[1] + "call back Monday");
    }

    // The copies question repeats after a word; the letter prints without
    // header or footer, the selection alone when there is one.
    void prints()
    {
        if (printing::PrintDestination::printerReady())
            QSKIP("a printer is installed here; this test prints into a PDF file");
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        LetterFixture f;
        QTemporaryDir out;
        const QString pdf = out.filePath("letter.pdf");
        QVERIFY(f.start());
        f.select("Lee, Ann");
        f.dialogs->expectMessageBox("Yes", "two");
        f.dialogs->expectMessageBox("OK");
        f.dialogs->expectMessageBox("Yes", "1");
        f.dialogs->expectSaveFileName(pdf);
        f.open(Tool::Letter, [&](LetterWindow& w) {
            LetterFixture::click(w, "format:2");
            w.text()->insertPlainText("Happy birthday");
            QTextCursor cursor = w.text()->textCursor();
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            w.text()->setTextCursor(cursor);
            LetterFixture::click(w, "Image3");
        });
        const auto& asked = f.dialogs->messageBoxes();
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].message, QString("Do you want to print now?"));
        QCOMPARE(asked[0].heading, QString("Printing Letters"));
        QCOMPARE(asked[1].message, QString("Number of copies must be numeric."));
        const PdfText::Pages pages = PdfText::read(pdf);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.textOf(0), QString("Happy birthday"));
    }
};

KESTROVA_TEST_MAIN(LetterTest)
#include "LetterTest.moc"
