/*
 * Drives an Editor window against a fake notes pane and checks its frame, tool strip and menus,
 * its status panels, and how edited text flows back to the pane. FakePane builds the EditorHost
 * callbacks. A save lands in handedBack and stored and clears the shared changed flag. A close
 * lands only in givenBack. Each test declares its pane before its editor, shows the editor before
 * driving it and closes it at the end. rtfOf and plainOf convert between plain text and RTF, so
 * the tests compare what the editor handed over by its text alone.
 */
#include "editor/Editor.h"

#include "core/AppInfo.h"
#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "core/Twips.h"
#include "editor/EditorStatusBar.h"
#include "editor/SelectionFormat.h"
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Builds RTF from plain text through a throwaway document, so a test can seed the editor or the
// fake store with a known note.
QByteArray rtfOf(const QString& text)
{
    QTextDocument document;
    document.setPlainText(text);
    return richtext::writeRtf(&document);
}

// Reads RTF into a fresh document and keeps only its plain text, so formatting differences never
// fail a comparison of what was handed or given back.
QString plainOf(const QByteArray& rtf)
{
    QTextDocument document;
    richtext::readRtf(rtf, &document);
    return document.toPlainText();
}

// The notes pane as the editor sees it: one shared flag, the stored record,
// and what was handed or given back.
struct FakePane
{
    // Shared dirty flag: the editor reads it through changed and writes it through setChanged, and
    // a hand-back clears it.
    bool changed = false;
    // What storedRtf returns on each call; handBack overwrites it, and rereadDiscardsEdits
    // replaces it to stand for a save made elsewhere.
    QByteArray stored = rtfOf(QStringLiteral("stored text"));
    // One entry per save the editor makes while it is open.
    QList<QByteArray> handedBack;
    // One entry per close; closingGivesBackAndLeavesNoteChanged relies on this growing only once
    // even when close is called twice.
    QList<QByteArray> givenBack;
    // Read afresh by noteTitle on every call, so changing it between activations shows whether the
    // editor reads it each time.
    QString title = QStringLiteral("2026/03/05  Call notes");

    // Every callback captures this, so the pane must outlive any editor built from the returned
    // host; each test here declares the pane before the editor, so the editor is destroyed first.
    EditorHost host()
    {
        EditorHost h;
        h.noteTitle = [this] { return title; };
        h.storedRtf = [this] { return stored; };
        h.handBack = [this](const QByteArray& rtf) {
            // As SaveNote does: the record written, the flag cleared.
            handedBack << rtf;
            stored = rtf;
            changed = false;
        };
        // Unlike handBack, this only records the text and leaves stored and changed alone, which
        // is why the flag stays set after Exit.
        h.giveBack = [this](const QByteArray& rtf) { givenBack << rtf; };
        h.changed = [this] { return changed; };
        h.setChanged = [this](bool value) { changed = value; };
        return h;
    }
};

// Looks up a menu action by object name and fires it. A failed QVERIFY2 returns from this helper
// only, so the test is marked failed but the caller carries on.
void trigger(Editor& editor, const char* item)
{
    QAction* action = editor.action(QString::fromLatin1(item));
    QVERIFY2(action, item);
    action->trigger();
}

// Clicks through a real mouse event, so the button's own press handling runs and not just the slot
// behind it.
void click(Editor& editor, Tool tool)
{
    ImageButton* button = editor.button(tool);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class EditorTest : public QObject
{
    Q_OBJECT

private slots:
    void frameToolbarAndMenus();
    void activationShowsTitle();
    void fontPanel_data();
    void fontPanel();
    void closingGivesBackAndLeavesNoteChanged();
    void saveHandsBack();
    void menuCommandsHandBackFirstWhenChanged();
    void rereadDiscardsEdits();
    void focusEnteringAlignsLeftAndMarksChanged();
};

void EditorTest::frameToolbarAndMenus()
{
    // A shown owner with a known geometry gives the editor a window to centre itself on.
    QWidget owner;
    owner.setWindowTitle(AppInfo::programTitle());
    owner.setGeometry(100, 80, 1000, 760);
    owner.show();
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("hello")), &owner);
    editor.show();

    QCOMPARE(editor.windowTitle(), QStringLiteral("Kestrova v1.8"));
    // The design size is given in twips and converted to pixels; equal minimum and maximum sizes
    // mean the window cannot be resized.
    QCOMPARE(editor.size(), twipsSize(Editor::DesignWidth, Editor::DesignHeight));
    QCOMPARE(editor.minimumSize(), editor.maximumSize());
    QVERIFY(editor.windowFlags().testFlag(Qt::Tool));
    // Compares the editor's centre with the owner's frame centre, accepting a slack of two pixels
    // in either direction.
    const QPoint offCentre = editor.geometry().center() - owner.frameGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("hello"));

    // Tool values in the order the strip must show them, compared as ints so a failure prints
    // plain numbers; tips below is indexed in step with this list.
    const QList<int> order = {40, 17, 33, 4, 36, 5, 6, 7, 1, 9, 44, 10, 11, 12, 3, 0};
    QList<int> shown;
    for (Tool tool : editor.buttonOrder())
        shown << int(tool);
    QCOMPARE(shown, order);
    const QStringList tips = {"ReRead Record (Eliminate All Changes)",
                              "Date & Time Stamp ",
                              "Spellcheck Using MS Word",
                              "Cut Selected Text",
                              "Copy Entire Note",
                              "Copy Selected Text",
                              "Paste",
                              "Delete Selected Text",
                              "Return To Default Font Properties",
                              "Specify Font Properties",
                              "Font Colors",
                              "Toggle Bold",
                              "Toggle Italic",
                              "Toggle Underline",
                              "Print Contents of Note",
                              "Return to Main Screen"};
    // Each button must sit strictly to the right of the one before it. Starting at -1 lets a first
    // button at x 0 pass.
    int left = -1;
    for (int i = 0; i < order.size(); ++i) {
        ImageButton* button = editor.button(Tool(order[i]));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->toolTip(), tips[i]);
        QVERIFY2(button->x() > left, qPrintable(tips[i]));
        QVERIFY(!button->icon().isNull());
        left = button->x();
    }
    // Find/replace is there but hidden, on the strip and in the menu.
    QVERIFY(editor.button(Tool::FindReplace) && !editor.button(Tool::FindReplace)->isVisible());
    QVERIFY(!editor.action("mEditorFind")->isVisible());

    // Only visible items are collected, so hidden ones such as find/replace never appear in the
    // expected list.
    QStringList editorItems;
    for (QAction* item : editor.editorMenu()->actions())
        if (item->isVisible())
            editorItems << item->text();
    QCOMPARE(editorItems,
             QStringList({"C&ut", "&Copy", "&Paste", "Select &All", "Set Font C&olor For Selection",
                          "Set Fo&nt Properties For Selection",
                          "&Return To Default Font Properties", "S&et Default Font Properties",
                          "Save Your Edits &Immediately", "&Delete Selection",
                          "Cancel Changes Since &Last Save", "Spell C&heck Using MS Word"}));
    QCOMPARE(editor.action("mEditorSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(editor.action("mEditorColor")->shortcut(), QKeySequence("Ctrl+W"));
    QCOMPARE(editor.action("mEditorDefaultFont")->shortcut(), QKeySequence("Ctrl+R"));
    // The File commands must exist on the editor's own menus too, whether or not they are visible.
    for (const char* item : {"mFilePrint", "mFilePrinterSetup", "mFileExit"})
        QVERIFY2(editor.action(item), item);
    editor.close();
}

void EditorTest::activationShowsTitle()
{
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("x")));
    editor.show();
    // The WindowActivate event is sent directly, so the check does not depend on the window system
    // actually activating the window; panel 1 must then show the pane's title.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&editor, &activate);
    QCOMPARE(editor.statusPanels()->panel(1)->text(), pane.title);
    // Renaming between two activations proves the title is fetched on each activation rather than
    // kept from construction.
    pane.title = QStringLiteral("renamed");
    QApplication::sendEvent(&editor, &activate);
    QCOMPARE(editor.statusPanels()->panel(1)->text(), QStringLiteral("renamed"));
    editor.close();
}

void EditorTest::fontPanel_data()
{
    // Each row gives a font applied to the whole note and the text panel 7 must show: family,
    // comma, then the size. A whole size ends in a bare full stop (10 gives "10."), while 10.5
    // keeps its fraction.
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Arial 10") << "Arial" << 10.0 << "Arial, 10.";
    QTest::newRow("half point") << "Courier New" << 10.5 << "Courier New, 10.5";
    QTest::newRow("one digit") << "Verdana" << 9.0 << "Verdana, 9.";
}

void EditorTest::fontPanel()
{
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(QString, shown);
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("some words here")));
    editor.show();
    QTextEdit* text = editor.text();
    text->selectAll();
    QTextCharFormat format;
    format.setFontFamily(family);
    format.setFontPointSize(size);
    // Merging rather than setting keeps the other character properties of the seeded text.
    text->mergeCurrentCharFormat(format);

    // A click into the text moves the cursor, and the font panel must then describe the format at
    // the cursor.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(editor.statusPanels()->panel(7)->text(), shown);

    // A selection of two fonts has no single font to show.
    QTextCursor cursor(text->document());
    // Characters 0 to 4 get another family, so a selection of the whole text now spans two fonts.
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat other;
    other.setFontFamily(QStringLiteral("Times New Roman"));
    cursor.mergeCharFormat(other);
    text->selectAll();
    // The panel is refreshed explicitly for the two-font selection and must then be blank.
    editor.showSelectionFont();
    QCOMPARE(editor.statusPanels()->panel(7)->text(), QString());
    editor.close();
}

void EditorTest::closingGivesBackAndLeavesNoteChanged()
{
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("start")));
    editor.show();
    QVERIFY(!pane.changed); // loading the text is no edit
    // Typing at the end is a real edit, so the editor must set the flag through setChanged.
    editor.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.text(), QStringLiteral(" more"));
    QVERIFY(pane.changed);

    // Exit gives the text back rather than saving it: one givenBack entry holding the edited text,
    // and no handedBack entry.
    click(editor, Tool::Exit);
    QVERIFY(!editor.isVisible());
    QCOMPARE(pane.givenBack.size(), 1);
    QCOMPARE(plainOf(pane.givenBack.first()), QStringLiteral("start more"));
    QVERIFY(pane.handedBack.isEmpty());
    QVERIFY(pane.changed); // the pane saves it with its next save

    // Closed once, given back once.
    editor.close();
    QCOMPARE(pane.givenBack.size(), 1);
}

void EditorTest::saveHandsBack()
{
    FakePane pane;
    // Opened on the very RTF the pane stores, so the expected saved text is the stored text plus
    // the typed mark.
    Editor editor(pane.host(), pane.stored);
    editor.show();
    editor.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.text(), QStringLiteral("!"));
    // The save action must hand back once, clear the flag through handBack, and leave the editor
    // open with nothing given back.
    trigger(editor, "mEditorSave");
    QCOMPARE(pane.handedBack.size(), 1);
    QCOMPARE(plainOf(pane.handedBack.first()), QStringLiteral("stored text!"));
    QVERIFY(!pane.changed);
    QVERIFY(editor.isVisible());
    QVERIFY(pane.givenBack.isEmpty());
    editor.close();
}

void EditorTest::menuCommandsHandBackFirstWhenChanged()
{
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("abc def")));
    editor.show();
    QTextEdit* text = editor.text();
    // Positions 4 to 7 of "abc def" select "def", so the first cut leaves "abc ".
    QTextCursor cursor(text->document());
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);

    // Unchanged: the menu's cut only cuts.
    trigger(editor, "mEditorCut");
    QVERIFY(pane.handedBack.isEmpty());
    QCOMPARE(text->toPlainText(), QStringLiteral("abc "));
    // The cut is itself an edit, so the flag is set before the next command runs.
    QVERIFY(pane.changed);

    // Changed: the note is handed back as it was before the command.
    text->selectAll();
    trigger(editor, "mEditorCut");
    QCOMPARE(pane.handedBack.size(), 1);
    QCOMPARE(plainOf(pane.handedBack.first()), QStringLiteral("abc "));
    QCOMPARE(text->toPlainText(), QString());

    // The colour command and the strip's buttons act at once.
    ScriptedDialogs::Install dialogs;
    dialogs->expectBasicColour(std::nullopt);
    QVERIFY(pane.changed);
    trigger(editor, "mEditorColor");
    click(editor, Tool::Bold);
    // Neither the colour command nor the Bold button adds a hand-back, though the flag is still
    // set.
    QCOMPARE(pane.handedBack.size(), 1);
    editor.close();
}

void EditorTest::rereadDiscardsEdits()
{
    FakePane pane;
    Editor editor(pane.host(), pane.stored);
    editor.show();
    editor.text()->selectAll();
    QTest::keyClicks(editor.text(), QStringLiteral("replaced"));
    QVERIFY(pane.changed);

    // Replacing the store during the edit shows that cancelling reloads from storedRtf at that
    // moment, not from the text the editor opened with.
    pane.stored = rtfOf(QStringLiteral("saved meanwhile"));
    // Cancelling hands nothing back yet must still clear the flag.
    click(editor, Tool::CancelChanges);
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("saved meanwhile"));
    QVERIFY(!pane.changed);
    QVERIFY(pane.handedBack.isEmpty());

    // The menu's "Cancel Changes Since Last Save" does the same.
    QTest::keyClicks(editor.text(), QStringLiteral("x"));
    QVERIFY(pane.changed);
    trigger(editor, "mEditorCancel");
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("saved meanwhile"));
    QVERIFY(!pane.changed);
    editor.close();
}

void EditorTest::focusEnteringAlignsLeftAndMarksChanged()
{
    FakePane pane;
    Editor editor(pane.host(), rtfOf(QStringLiteral("centred")));
    // The first block is centred before the editor is shown, giving the focus-in an alignment to
    // undo.
    QTextCursor cursor(editor.text()->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    // Cleared after the format change, so only the focus-in can set the flag again.
    pane.changed = false;
    editor.show();
    // The editor has to be the active window before focus can actually move into its text.
    QApplication::setActiveWindow(&editor);
    editor.text()->setFocus();
    // Polls, because focus arrives through the event loop.
    QTRY_VERIFY(editor.text()->hasFocus());
    QVERIFY(pane.changed);
    // Only the horizontal bits are compared, so any vertical alignment flag does not matter.
    QCOMPARE(editor.text()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    editor.close();
}

KESTROVA_TEST_MAIN(EditorTest)
#include "EditorTest.moc"
