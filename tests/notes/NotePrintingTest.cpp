// Printing notes from the main window and the editor, into real PDF files
// (no printer is installed where the tests run), read back with poppler.

#include "notes/NotePrinting.h"

#include "core/Clock.h"
#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "notes/NotesFixture.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

const QString Question = "Do you want to print  'Minutes' %1 ?";
const QString Selected = " ***(Selected Text)*** ";

// Notes fixture with scripted answers for the program's dialogs and a temporary folder for the
// PDF; each test builds its own, so one test's scripts and file do not carry over to the next.
struct PrintFixture : NotesFixture
{
    ScriptedDialogs::Install dialogs;
    QTemporaryDir out;

    // The PDF goes into the temporary folder, which is removed with the fixture; tests hand this
    // path to the save-dialog script and read it back afterwards.
    QString pdf() const { return out.filePath("note.pdf"); }
    NotePrinting& printing() { return program->notes().printing(); }
    // A note "Minutes" of Able, Ann, shown.
    bool startWith(const QString& text)
    {
        // Returns false as soon as the program fails to start, so callers can wrap the whole
        // set-up in one QVERIFY; the final check confirms the shown note really is the one just
        // written.
        if (!start())
            return false;
        write("Able, Ann", "k1", "Minutes", text);
        show("Able, Ann");
        return notes().currentTitle() == "Minutes";
    }
};

} // namespace

class NotePrintingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The tests rely on print jobs landing in PDF files and on poppler to read them back, so
        // the whole suite is skipped where a printer is ready or poppler is missing.
        if (printing::PrintDestination::printerReady())
            QSKIP("a printer is installed here; these tests print into PDF files");
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
    }
    // Fixing the clock makes the footer's stamp predictable: the 21:05 set here is read back as
    // 9:05:00 PM in the footer's 12-hour form.
    void init() { Clock::setNow(QDateTime(QDate(2026, 12, 13), QTime(21, 5))); }
    // Returns the clock to real time so later tests are not pinned to the fixed moment.
    void cleanup() { Clock::reset(); }

    // The header names the contact's company and full name, as far as the
    // contact has them, and the note; the footer the program, the page and
    // the moment.
    void headerNamesContactAndNote_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("header");
        // The header is the company, a comma and the full name, then " - " and the title; an empty
        // company drops the comma, and with no names at all only "- Minutes" is left.
        QTest::newRow("company and name") << "Acme"
                                          << "Jo Smith"
                                          << "Acme, Jo Smith - Minutes";
        QTest::newRow("name only") << ""
                                   << "Jo Smith"
                                   << "Jo Smith - Minutes";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "- Minutes";
    }
    void headerNamesContactAndNote()
    {
        QFETCH(QString, company);
        QFETCH(QString, fullName);
        QFETCH(QString, header);
        PrintFixture f;
        // The callback gives the new contact the row's full name; the company comes in as its own
        // argument.
        f.add("c3", "Smith, Jo", company,
              [&](outlook::ContactItem& c) { c.setFullName(fullName); });
        QVERIFY(f.start());
        f.write("Smith, Jo", "k1", "Minutes", "Agreed on the dates.");
        f.show("Smith, Jo");
        // Both values are checked on the shown contact first, so a wrong header points at the
        // printing rather than at the contact data.
        QCOMPARE(f.current().companyName, company);
        // A card always has a formatted name (the store makes one up from
        // the others); a contact without one can only be set here.
        if (fullName.isEmpty())
            f.current().fullName.clear();
        QCOMPARE(f.current().fullName, fullName);
        // Answers are queued before the menu command because the question and the save dialog are
        // both asked while it runs: Yes with one copy, then the PDF path as the file to save to.
        f.dialogs->expectMessageBox("Yes", "1");
        f.dialogs->expectSaveFileName(f.pdf());
        f.menu("mNotesPrint");

        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest& asked = f.dialogs->messageBoxes().first();
        // The blank argument marks a whole-note print, as nothing is selected here.
        QCOMPARE(asked.message, Question.arg(" "));
        QCOMPARE(asked.heading, QString("Printing "));
        QCOMPARE(asked.picture, QString("Printer"));
        QCOMPARE(asked.inputLabel, std::optional<QString>("Number Of Copies Desired:"));
        QCOMPARE(asked.inputText, QString("1"));
        // The question offers exactly Yes and No, with the copies field already holding 1.
        QVERIFY(asked.yes && asked.no && !asked.ok && !asked.cancel);

        const PdfText::Pages pages = PdfText::read(f.pdf());
        // A one-line note fits on a single page.
        QCOMPARE(pages.count(), 1);
        const QString text = pages.textOf(0);
        // In poppler's text the header comes straight before the note's first word, joined by a
        // blank; the footer ends with the page number and the stamp from the fixed clock.
        QVERIFY2(text.startsWith(header + " Agreed"), qPrintable(text));
        QVERIFY2(text.endsWith("Kestrova v1.8 ... Page 1 (Printed on: 12/13/2026 9:05:00 PM)"),
                 qPrintable(text));
    }

    // Only the selected text is printed, and the question says so.
    void selectionPrintsOnlyTheSelection()
    {
        PrintFixture f;
        QVERIFY(f.startWith("Keep this part. Leave that part."));
        QTextCursor cursor = f.recordText()->textCursor();
        cursor.setPosition(0);
        // The selection runs from 0 to 15, covering exactly "Keep this part." (4 + 1 + 4 + 1 + 5
        // characters), so "Leave" lies outside it.
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        f.recordText()->setTextCursor(cursor);
        f.dialogs->expectMessageBox("Yes", "1");
        f.dialogs->expectSaveFileName(f.pdf());
        // Printing here goes through the tool button rather than the menu, so the selection
        // handling is checked on that path too.
        f.form().dispatchToolButton(Tool::PrintNote);

        // Selected takes the place of the blank in the question when only the selection is
        // printed.
        QCOMPARE(f.dialogs->messageBoxes().first().message, Question.arg(Selected));
        const QString text = PdfText::read(f.pdf()).textOf(0);
        QVERIFY2(text.contains("Keep this part."), qPrintable(text));
        QVERIFY2(!text.contains("Leave"), qPrintable(text));
        // The note itself is untouched.
        QCOMPARE(f.recordText()->toPlainText(), QString("Keep this part. Leave that part."));
    }

    // The number of copies: rounded; anything but a number asked again;
    // nothing printed for 0 or less, for No, or for a closed box.
    void copiesAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("jobs");
        // Each row gives the final answer to the question, the copies typed into it in turn, and
        // the print jobs expected; 1.6 is rounded to 2, blanks around a number are accepted, and
        // 40000 is refused like a word.
        QTest::newRow("two") << "Yes" << QStringList{"2"} << 2;
        QTest::newRow("rounded") << "Yes" << QStringList{"1.6"} << 2;
        QTest::newRow("blanks around") << "Yes" << QStringList{" 1 "} << 1;
        QTest::newRow("word, asked again") << "Yes" << QStringList{"two", "1"} << 1;
        QTest::newRow("empty, asked again") << "Yes" << QStringList{"", "abc", "1"} << 1;
        QTest::newRow("too many, asked again") << "Yes" << QStringList{"40000", "1"} << 1;
        QTest::newRow("zero") << "Yes" << QStringList{"0"} << 0;
        QTest::newRow("negative") << "Yes" << QStringList{"-3"} << 0;
        QTest::newRow("no") << "No" << QStringList{"2"} << 0;
        // Escape closes the question without pressing a button, which prints nothing, just as No
        // does.
        QTest::newRow("Esc") << ScriptedDialogs::PressEscape << QStringList{"2"} << 0;
    }
    void copiesAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, inputs);
        QFETCH(int, jobs);
        PrintFixture f;
        QVERIFY(f.startWith("Agreed on the dates."));
        // Every input but the last is answered Yes and refused, so an OK for the error box follows
        // it; only the last input gets the row's answer. For {"", "abc", "1"} the script is Yes
        // "", OK, Yes "abc", OK, Yes "1".
        for (int i = 0; i < inputs.size(); ++i) {
            const bool last = i == inputs.size() - 1;
            f.dialogs->expectMessageBox(last ? answer : "Yes", inputs.at(i));
            if (!last)
                f.dialogs->expectMessageBox("OK");
        }
        // The save dialog only comes up when at least one copy will print, so it is only scripted
        // then.
        if (jobs > 0)
            f.dialogs->expectSaveFileName(f.pdf());
        f.menu("mNotesPrint");

        const auto& asked = f.dialogs->messageBoxes();
        // n inputs produce n questions and n - 1 error boxes between them; three inputs give five
        // boxes.
        QCOMPARE(asked.size(), 2 * inputs.size() - 1);
        // Odd indexes hold the error boxes, each followed by the question asked again with the
        // whole-note blank.
        for (int i = 1; i < asked.size(); i += 2) {
            QCOMPARE(asked.at(i).message, QString("Number of copies must be numeric."));
            QVERIFY(asked.at(i).ok && !asked.at(i).yes);
            QCOMPARE(asked.at(i + 1).message, Question.arg(" "));
        }
        QCOMPARE(f.printing().lastOutcome().jobs, jobs);
        // The file exists exactly when something printed, which also shows that no save dialog was
        // needed for zero jobs.
        QCOMPARE(QFile::exists(f.pdf()), jobs > 0);
        if (jobs == 0)
            return;
        // Each copy numbered from page 1.
        const PdfText::Pages pages = PdfText::read(f.pdf());
        // Every copy is its own job of one page, so the PDF holds one page per copy and each
        // restarts its numbering.
        QCOMPARE(pages.count(), jobs);
        for (int page = 0; page < jobs; ++page)
            QVERIFY(pages.textOf(page).contains("Page 1 (Printed on:"));
    }

    // Nothing to print asks nothing: an empty note, or no note at all.
    void nothingToPrintAsksNothing()
    {
        PrintFixture f;
        QVERIFY(f.startWith(""));
        // Both controls stay enabled for an empty note, so the missing questions below come from
        // the commands themselves, not from disabled controls.
        QVERIFY(f.form().menus().action("mNotesPrint")->isEnabled());
        QVERIFY(f.form().controls().image(Tool::PrintNote)->isEnabled());
        f.menu("mNotesPrint");
        f.form().dispatchToolButton(Tool::PrintNote);
        // Selecting another contact leaves no note selected, the second case in which printing has
        // nothing to do.
        f.select("Baker, Bob");
        QVERIFY(!f.notes().noteSelected());
        f.menu("mNotesPrint");
        // Across all three attempts neither the question nor the save dialog was asked.
        QVERIFY(f.dialogs->messageBoxes().isEmpty());
        QVERIFY(f.dialogs->saveFileRequests().isEmpty());
    }

    // What was typed is saved before the main window prints it.
    void pendingEditsAreSavedFirst()
    {
        PrintFixture f;
        QVERIFY(f.startWith("Agreed."));
        QTextCursor end = f.recordText()->textCursor();
        end.movePosition(QTextCursor::End);
        f.recordText()->setTextCursor(end);
        QTest::keyClicks(f.recordText(), " Signed.");
        // The typed words are still only in the editor, not yet stored, when the command runs.
        QVERIFY(f.notes().changed());
        // No prints nothing, so the stored text shows the save happens whether or not printing
        // goes ahead.
        f.dialogs->expectMessageBox("No", "1");
        f.menu("mNotesPrint");
        QCOMPARE(f.storedText("k1"), QString("Agreed. Signed."));
    }

    // The editor prints its own text, as it stands and unsaved, under the
    // note's title alone.
    void editorPrintsUnderTheTitle()
    {
        PrintFixture f;
        QVERIFY(f.startWith("Agreed on the dates."));
        // The editor runs its whole session inside this callback, which openEditor calls before it
        // returns, so the PDF exists by the time it is read below.
        f.program->notes().showEditor = [&](const EditorHost& host, const QByteArray& rtf,
                                            QWidget* parent) {
            Editor editor(host, rtf, parent);
            editor.show();
            QTest::keyClicks(editor.text(), "Draft:");
            editor.findChild<QAction*>("mFilePrint")->trigger();
            // Printing from the editor does not store its text: the stored note still lacks the
            // typed words.
            QCOMPARE(f.storedText("k1"), QString("Agreed on the dates."));
            editor.close();
        };
        f.dialogs->expectMessageBox("Yes", "1");
        f.dialogs->expectSaveFileName(f.pdf());
        f.program->notes().openEditor();
        const QString text = PdfText::read(f.pdf()).textOf(0);
        // The header is the title alone, and the typed words follow the old text directly, showing
        // that the editor's current, unsaved text was printed.
        QVERIFY2(text.startsWith("Minutes Agreed on the dates.Draft:"), qPrintable(text));
        // A company name could only come from a contact header, which the editor does not print.
        QVERIFY2(!text.contains("Acme"), qPrintable(text));
    }
};

KESTROVA_TEST_MAIN(NotePrintingTest)
#include "NotePrintingTest.moc"
