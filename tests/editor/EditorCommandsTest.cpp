/*
 * Tests the editor commands against a plain QTextEdit: time stamps, the bold, italic and underline
 * toggles, the default font kept in settings, font and colour dialogs, clipboard transfer and
 * protected text. init pins the clock and rewrites the default font settings before every test, so
 * each test starts from Arial 10, not bold, black, with an empty clipboard; cleanup releases the
 * clock. A ScriptedDialogs installation answers the dialogs and records each request, except in
 * systemDialogsAnswer, which drives the real dialogs through a zero-delay timer. The helpers read
 * formats one character at a time, so checks name exact positions in short texts such as "abcdef".
 */
#include "editor/EditorCommands.h"

#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/QtDialogs.h"
#include "core/ScriptedDialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "editor/ChangeTracker.h"
#include "editor/DefaultFont.h"
#include "editor/TimeStamp.h"
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace K = SettingKeys;

namespace {

// The values index the command table in toggles and travel as int through the test data, so their
// order must stay Bold, Italic, Underline.
enum Toggle
{
    Bold,
    Italic,
    Underline
};

// Any weight above Normal counts as bold, not only Bold itself; any value other than Bold or
// Italic is treated as underline.
bool has(int toggle, const QTextCharFormat& format)
{
    switch (toggle) {
    case Bold:
        return format.fontWeight() > QFont::Normal;
    case Italic:
        return format.fontItalic();
    default:
        return format.fontUnderline();
    }
}

// Thursday 5 March 2026, 14:07:09: one-digit day and month, an afternoon.
const QDateTime Moment(QDate(2026, 3, 5), QTime(14, 7, 9));

// A failing QVERIFY here returns only from this helper, so the failure is recorded but the calling
// test goes on.
void writeMain(const char* key, const QString& value)
{
    QVERIFY(WriteSetting(K::App::Main, K::Section::Main, key, value));
}

QString readMain(const char* key)
{
    // "<absent>" marks a key that was never written, as distinct from one written empty.
    return ReadSetting(K::App::Main, K::Section::Main, key, QStringLiteral("<absent>"));
}

// The format of the character at a position (the one after it).
QTextCharFormat formatAt(QTextEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    // QTextCursor::charFormat gives the format of the character before the cursor, hence the +1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

void select(QTextEdit& edit, int from, int to)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    // The anchor goes at from and the position at to, so from greater than to gives a backward
    // selection.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// "abcdef" with "cd" carrying a format.
void partlyFormatted(QTextEdit& edit, const QTextCharFormat& middle)
{
    // Positions 2 and 3 ('c' and 'd') get the format, while a, b, e and f keep the plain one.
    edit.setPlainText(QStringLiteral("abcdef"));
    select(edit, 2, 4);
    edit.mergeCurrentCharFormat(middle);
}

bool everyCharacter(QTextEdit& edit, int toggle, bool expected)
{
    // characterCount includes the final paragraph separator, so one less is the text length: 6 for
    // "abcdef".
    const int length = edit.document()->characterCount() - 1;
    for (int i = 0; i < length; ++i)
        if (has(toggle, formatAt(edit, i)) != expected)
            return false;
    return true;
}

} // namespace

class EditorCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stampForms_data();
    void stampForms();
    void stampIndexFromSetting_data();
    void stampIndexFromSetting();
    void longTimeCarriesNoZone();
    void stampTypedBoldThenNormal();

    void toggles_data();
    void toggles();

    void defaultFontAppliedToSelection();
    void emptiedNoteTypesInDefaultFont();
    void unusableDefaultFontSettings_data();
    void unusableDefaultFontSettings();
    void defaultFontDialogWritesSettings();
    void defaultFontDialogCancelChangesNothing();

    void fontDialogStartsFromMixedSelection();
    void fontDialogSetsSelection();
    void colourDialog();
    void systemDialogsAnswer();

    void clipboardKeepsRichText();
    void protectedTextProbe();
};

void EditorCommandsTest::init()
{
    // Every stamp in this file is built from this fixed moment.
    Clock::setNow(Moment);
    writeMain(K::TimeStampPrefix, QString());
    // Form 0 with no prefix, unless a test writes its own.
    writeMain(K::TimeStampFormat, QStringLiteral("0"));
    writeMain(K::FontName, QStringLiteral("Arial"));
    writeMain(K::FontSize, QStringLiteral("10"));
    for (const char* key : {K::FontBold, K::FontItalic, K::FontStrikeThru, K::FontUnderline})
        writeMain(key, QStringLiteral("False"));
    // "00000000" reads as black, the default colour that several tests compare against.
    writeMain(K::FontColor, QStringLiteral("00000000"));
    // Cleared so that the clipboard tests do not see another test's contents.
    QApplication::clipboard()->clear();
}

void EditorCommandsTest::cleanup()
{
    // Releases the fixed moment so later code sees the real time again.
    Clock::reset();
}

// ---------------------------------------------------------------- time stamp

void EditorCommandsTest::stampForms_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stamp");
    const QString longDate = QStringLiteral("Thursday, March 5, 2026");
    const QString mediumDate = QStringLiteral("05-Mar-26");
    const QString shortDate = QStringLiteral("3/5/2026");
    const QString times[] = {QStringLiteral(" @ 2:07:09 PM"), QStringLiteral(" @ 02:07 PM"),
                             QStringLiteral(" @ 14:07")};
    const QString dates[] = {longDate, mediumDate, shortDate};
    // Forms 0 to 8 pair each date form with each time form, taking the date from index/3 and the
    // time from index%3: index 8 gives "3/5/2026" + " @ 14:07".
    for (int index = 0; index < 9; ++index)
        QTest::addRow("%d", index) << index << dates[index / 3] + times[index % 3];
    // Forms 9 to 11 are date only, and any index outside 0 to 11 gives an empty stamp.
    QTest::addRow("9") << 9 << longDate;
    QTest::addRow("10") << 10 << mediumDate;
    QTest::addRow("11") << 11 << shortDate;
    QTest::addRow("12 (out of range)") << 12 << QString();
    QTest::addRow("-1 (out of range)") << -1 << QString();
}

void EditorCommandsTest::stampForms()
{
    QFETCH(int, index);
    QFETCH(QString, stamp);
    QCOMPARE(TimeStamp::stamp(Moment, index), stamp);
    // The text form joins the prefix, " ... ", the stamp and a trailing space, even when the stamp
    // is empty.
    QCOMPARE(TimeStamp::text(QStringLiteral("Call"), Moment, index),
             QStringLiteral("Call ... ") + stamp + QLatin1Char(' '));
    // forms lists only the valid indexes, so the out-of-range rows skip this check.
    if (index >= 0 && index < TimeStamp::FormCount)
        QCOMPARE(TimeStamp::forms(Moment).value(index), stamp);
}

void EditorCommandsTest::stampIndexFromSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("index");
    // Whole numbers from 0 to 11 pass through. Out-of-range and fractional values give -1, while
    // text that is no number reads as 0.
    QTest::newRow("8") << "8" << 8;
    QTest::newRow("11") << "11" << 11;
    QTest::newRow("12") << "12" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("fraction") << "2.5" << -1;
    QTest::newRow("text reads as 0") << "abc" << 0;
}

void EditorCommandsTest::stampIndexFromSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, index);
    QCOMPARE(TimeStamp::indexFromSetting(setting), index);
}

void EditorCommandsTest::longTimeCarriesNoZone()
{
    // The locale's long form ends in the zone ("h:mm:ss AP t", "HH:mm:ss t").
    const QTime time(14, 7, 9);
    QCOMPARE(DateForms::longTime(time), QStringLiteral("2:07:09 PM"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = DateForms::longTime(time);
    // The default locale is put back before comparing, because a failed QCOMPARE returns at once
    // and would leave German in place for the following tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(german, QStringLiteral("14:07:09"));
}

void EditorCommandsTest::stampTypedBoldThenNormal()
{
    writeMain(K::TimeStampPrefix, QStringLiteral("Call"));
    // The prefix "Call" with form 8 gives "Call ... 3/5/2026 @ 14:07 " as the inserted text.
    writeMain(K::TimeStampFormat, QStringLiteral("8"));
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("Re: XY"));
    select(edit, 4, 6); // the stamp replaces the selection
    EditorCommands(&edit).insertTimeStamp();
    QTest::keyClicks(&edit, QStringLiteral("z"));

    const QString stamp = QStringLiteral("Call ... 3/5/2026 @ 14:07 ");
    QCOMPARE(edit.toPlainText(), QStringLiteral("Re: ") + stamp + QStringLiteral("z"));
    // Every stamp character from position 4 on is bold, while the space at 3 and the typed 'z'
    // after the stamp are not.
    for (int i = 4; i < 4 + stamp.size(); ++i)
        QVERIFY2(formatAt(edit, i).fontWeight() == QFont::Bold, qPrintable(QString::number(i)));
    QCOMPARE(formatAt(edit, 3).fontWeight() == QFont::Bold, false);
    QCOMPARE(formatAt(edit, 4 + stamp.size()).fontWeight() == QFont::Bold, false);
}

// ---------------------------------------------------------------- toggles

void EditorCommandsTest::toggles_data()
{
    QTest::addColumn<int>("toggle");
    QTest::newRow("bold") << int(Bold);
    QTest::newRow("italic") << int(Italic);
    QTest::newRow("underline") << int(Underline);
}

void EditorCommandsTest::toggles()
{
    QFETCH(int, toggle);
    QTextCharFormat middle;
    // Only the attribute under test is set on the middle part.
    if (toggle == Bold)
        middle.setFontWeight(QFont::Bold);
    else if (toggle == Italic)
        middle.setFontItalic(true);
    else
        middle.setFontUnderline(true);
    QTextEdit edit;
    partlyFormatted(edit, middle);
    QVERIFY(has(toggle, formatAt(edit, 2)) && !has(toggle, formatAt(edit, 0)));
    EditorCommands commands(&edit);
    // The table is indexed by the Toggle value, so its order must match the enum.
    const std::function<void()> command[] = {[&] { commands.toggleBold(); },
                                             [&] { commands.toggleItalic(); },
                                             [&] { commands.toggleUnderline(); }};

    // Partly formatted: all of it gets the attribute; then none of it has it.
    edit.selectAll();
    command[toggle]();
    QVERIFY(everyCharacter(edit, toggle, true));
    command[toggle]();
    QVERIFY(everyCharacter(edit, toggle, false));

    // At the insertion point it decides what typing gives.
    edit.moveCursor(QTextCursor::End);
    command[toggle]();
    QTest::keyClicks(&edit, QStringLiteral("g"));
    // 'g' lands at position 6, straight after "abcdef".
    QVERIFY(has(toggle, formatAt(edit, 6)));
    command[toggle]();
    QTest::keyClicks(&edit, QStringLiteral("h"));
    // Toggling again at the same point turns the attribute off for the next typed character, 'h'
    // at position 7.
    QVERIFY(!has(toggle, formatAt(edit, 7)));
}

// ---------------------------------------------------------------- default font

void EditorCommandsTest::defaultFontAppliedToSelection()
{
    writeMain(K::FontName, QStringLiteral("Courier New"));
    writeMain(K::FontSize, QStringLiteral("14"));
    writeMain(K::FontBold, QStringLiteral("True"));
    writeMain(K::FontStrikeThru, QStringLiteral("True"));
    writeMain(K::FontUnderline, QStringLiteral("yes")); // only "True" counts
    // The colour setting reads as a decimal number with red in the low byte, so 255 gives pure
    // red.
    writeMain(K::FontColor, QStringLiteral("00000255"));
    QTextEdit edit;
    QTextCharFormat italic;
    italic.setFontItalic(true);
    partlyFormatted(edit, italic);
    // The selection 1..5 covers "bcde", part of which is italic from partlyFormatted.
    select(edit, 1, 5);
    EditorCommands(&edit).applyDefaultFont();

    for (int i = 1; i < 5; ++i) {
        const QTextCharFormat f = formatAt(edit, i);
        QCOMPARE(f.fontFamily(), QStringLiteral("Courier New"));
        QCOMPARE(f.fontPointSize(), 14.0);
        QCOMPARE(f.fontWeight(), int(QFont::Bold));
        // Italic is off in the settings written by init, so the default font clears the italic of
        // "cd".
        QCOMPARE(f.fontItalic(), false);
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(f.fontStrikeOut(), true);
        QCOMPARE(f.fontUnderline(), false);
    }
    // Characters outside the selection keep their family.
    QVERIFY(formatAt(edit, 0).fontFamily() != QStringLiteral("Courier New"));
    QVERIFY(formatAt(edit, 5).fontFamily() != QStringLiteral("Courier New"));
}

void EditorCommandsTest::emptiedNoteTypesInDefaultFont()
{
    writeMain(K::FontName, QStringLiteral("Courier New"));
    writeMain(K::FontSize, QStringLiteral("12"));
    writeMain(K::FontItalic, QStringLiteral("True"));
    QTextEdit edit;
    bool changed = false;
    // The tracker runs the callback when the document changes. The flag is reset after setup so
    // that only the delete below counts.
    new ChangeTracker(&edit, [&] { changed = true; });
    QTextCharFormat big;
    big.setFontPointSize(30);
    big.setFontFamily(QStringLiteral("Times New Roman"));
    partlyFormatted(edit, big);
    changed = false;

    edit.selectAll();
    // Deleting everything empties the note, and what is typed next must take the default font from
    // settings rather than the 30-point Times New Roman that was there.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(changed);
    QTest::keyClicks(&edit, QStringLiteral("new"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("new"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(formatAt(edit, i).fontFamily(), QStringLiteral("Courier New"));
        QCOMPARE(formatAt(edit, i).fontPointSize(), 12.0);
        QCOMPARE(formatAt(edit, i).fontItalic(), true);
    }
}

void EditorCommandsTest::unusableDefaultFontSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<int>("expectedSize");
    QTest::addColumn<QColor>("expectedColour");
    // "11.6" rounds to 12, and 65280, which is 255 in the second byte, gives pure green.
    QTest::newRow("usable") << "Verdana"
                            << "11.6"
                            << "65280"
                            << "Verdana" << 12 << QColor(0, 255, 0);
    // Unusable values fall back to Arial, 10 and black.
    QTest::newRow("empty name, size text") << ""
                                           << "big"
                                           << "0"
                                           << "Arial" << 10 << QColor(Qt::black);
    QTest::newRow("zero size") << "Arial"
                               << "0"
                               << "garbage"
                               << "Arial" << 10 << QColor(Qt::black);
    // Negative colours are rejected, and so are values beyond 24 bits: 16777216 is one past
    // 16777215.
    QTest::newRow("negative size, system colour") << "Arial"
                                                  << "-8"
                                                  << "-2147483640"
                                                  << "Arial" << 10 << QColor(Qt::black);
    QTest::newRow("huge size, colour too large") << "Arial"
                                                 << "99999"
                                                 << "16777216"
                                                 << "Arial" << 10 << QColor(Qt::black);
}

void EditorCommandsTest::unusableDefaultFontSettings()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, colour);
    writeMain(K::FontName, name);
    writeMain(K::FontSize, size);
    writeMain(K::FontColor, colour);
    const DefaultFont font = DefaultFont::read();
    QTEST(font.name, "expectedName");
    QTEST(font.size, "expectedSize");
    QTEST(font.colour, "expectedColour");
}

void EditorCommandsTest::defaultFontDialogWritesSettings()
{
    writeMain(K::FontName, QStringLiteral("Verdana"));
    writeMain(K::FontSize, QStringLiteral("9"));
    writeMain(K::FontItalic, QStringLiteral("True"));
    writeMain(K::FontColor, QStringLiteral("00000255"));
    ScriptedDialogs::Install dialogs;
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSizeF(11.6);
    chosen.setBold(true);
    chosen.setUnderline(true);
    // The dialog answers with Courier New 11.6, bold and underlined, in blue.
    dialogs->expectFontChoice(FontChoice{chosen, QColor(0, 0, 255)});
    QTextEdit edit;
    QVERIFY(EditorCommands(&edit).chooseDefaultFont());

    QCOMPARE(dialogs->fontChoiceRequests().size(), 1);
    const ScriptedDialogs::FontChoiceRequest& asked = dialogs->fontChoiceRequests().first();
    QCOMPARE(asked.title, QStringLiteral("Set Default Font Properties"));
    // The dialog starts from the settings: Verdana 9, italic, in red.
    QCOMPARE(asked.choice.font.family(), QStringLiteral("Verdana"));
    QCOMPARE(asked.choice.font.pointSize(), 9);
    QCOMPARE(asked.choice.font.italic(), true);
    QCOMPARE(asked.choice.font.bold(), false);
    QCOMPARE(asked.choice.colour, QColor(255, 0, 0));

    QCOMPARE(readMain(K::FontName), QStringLiteral("Courier New"));
    // The size is stored rounded, so 11.6 becomes "12".
    QCOMPARE(readMain(K::FontSize), QStringLiteral("12"));
    QCOMPARE(readMain(K::FontBold), QStringLiteral("True"));
    // Flags the chosen font lacks are written as "False", including the italic that was on before.
    QCOMPARE(readMain(K::FontItalic), QStringLiteral("False"));
    QCOMPARE(readMain(K::FontStrikeThru), QStringLiteral("False"));
    QCOMPARE(readMain(K::FontUnderline), QStringLiteral("True"));
    // The colour is written as a decimal with blue in the third byte: blue 255 gives 255 × 65536 =
    // 16711680.
    QCOMPARE(readMain(K::FontColor), QStringLiteral("16711680"));

    // ... and typing goes on in it.
    QTest::keyClicks(&edit, QStringLiteral("a"));
    // The empty edit's insertion format follows the new default, so the first typed character
    // takes it.
    QCOMPARE(formatAt(edit, 0).fontFamily(), QStringLiteral("Courier New"));
    QCOMPARE(formatAt(edit, 0).foreground().color(), QColor(0, 0, 255));
}

void EditorCommandsTest::defaultFontDialogCancelChangesNothing()
{
    ScriptedDialogs::Install dialogs;
    // nullopt stands for Cancel.
    dialogs->expectFontChoice(std::nullopt);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    edit.selectAll();
    const QString before = edit.toHtml();
    QVERIFY(!EditorCommands(&edit).chooseDefaultFont());
    // Cancel changes neither the text nor the settings, which still hold the values from init.
    QCOMPARE(edit.toHtml(), before);
    QCOMPARE(readMain(K::FontName), QStringLiteral("Arial"));
    QCOMPARE(readMain(K::FontSize), QStringLiteral("10"));
    QCOMPARE(readMain(K::FontColor), QStringLiteral("00000000"));
}

// ---------------------------------------------------------------- dialogs

void EditorCommandsTest::fontDialogStartsFromMixedSelection()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("abcd"));
    QTextCharFormat first;
    first.setFontFamily(QStringLiteral("Times New Roman"));
    first.setFontPointSize(12);
    first.setFontWeight(QFont::Bold);
    first.setFontUnderline(true);
    first.setForeground(QColor(0, 128, 0));
    select(edit, 0, 2);
    edit.mergeCurrentCharFormat(first);
    QTextCharFormat second = first;
    second.setFontFamily(QStringLiteral("Courier New"));
    second.setFontPointSize(14);
    second.setFontUnderline(false);
    select(edit, 2, 4);
    // "ab" and "cd" differ in family, size and underline, but share bold and green.
    edit.mergeCurrentCharFormat(second);
    edit.selectAll();
    const QString before = edit.toHtml();

    ScriptedDialogs::Install dialogs;
    dialogs->expectFontChoice(std::nullopt);
    QVERIFY(!EditorCommands(&edit).chooseFont());
    QCOMPARE(dialogs->fontChoiceRequests().size(), 1);
    const ScriptedDialogs::FontChoiceRequest& asked = dialogs->fontChoiceRequests().first();
    QCOMPARE(asked.title, QStringLiteral("Set All Desired Font Properties."));
    // Attributes shared by the whole selection are offered as they are. Mixed family and size
    // match Arial and 10, the default font written by init.
    QCOMPARE(asked.choice.font.family(), QStringLiteral("Arial")); // mixed
    QCOMPARE(asked.choice.font.pointSizeF(), 10.0);                // mixed
    QCOMPARE(asked.choice.font.bold(), true);                      // all bold
    QCOMPARE(asked.choice.font.underline(), false);                // mixed
    QCOMPARE(asked.choice.colour, QColor(0, 128, 0));              // all green
    // The cancelled dialog leaves the document untouched.
    QCOMPARE(edit.toHtml(), before);
}

void EditorCommandsTest::fontDialogSetsSelection()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("abcdef"));
    select(edit, 2, 4);
    ScriptedDialogs::Install dialogs;
    QFont chosen(QStringLiteral("Courier New"));
    // 13.4 is applied rounded, as 13 points.
    chosen.setPointSizeF(13.4);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    dialogs->expectFontChoice(FontChoice{chosen, QColor(128, 0, 128)});
    QVERIFY(EditorCommands(&edit).chooseFont());

    // Unformatted text offers Arial as its starting family.
    QCOMPARE(dialogs->fontChoiceRequests().first().choice.font.family(), QStringLiteral("Arial"));
    for (int i = 2; i < 4; ++i) {
        const QTextCharFormat f = formatAt(edit, i);
        QCOMPARE(f.fontFamily(), QStringLiteral("Courier New"));
        QCOMPARE(f.fontPointSize(), 13.0);
        QCOMPARE(f.fontItalic(), true);
        QCOMPARE(f.fontStrikeOut(), true);
        // The chosen font is not bold, so the weight becomes Normal.
        QCOMPARE(f.fontWeight(), int(QFont::Normal));
        QCOMPARE(f.foreground().color(), QColor(128, 0, 128));
    }
    QVERIFY(formatAt(edit, 1).fontFamily() != QStringLiteral("Courier New"));
    QVERIFY(formatAt(edit, 4).fontFamily() != QStringLiteral("Courier New"));
}

void EditorCommandsTest::colourDialog()
{
    QTextEdit edit;
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    partlyFormatted(edit, red);
    select(edit, 2, 4);
    ScriptedDialogs::Install dialogs;
    // Two answers are queued: green for the first call and Cancel for the second.
    dialogs->expectBasicColour(QColor(0, 128, 0));
    dialogs->expectBasicColour(std::nullopt);
    EditorCommands commands(&edit);

    QVERIFY(commands.chooseColour());
    // The dialog starts from the selection's red.
    QCOMPARE(dialogs->basicColourRequests().first().colour, QColor(255, 0, 0));
    QCOMPARE(formatAt(edit, 2).foreground().color(), QColor(0, 128, 0));
    QCOMPARE(formatAt(edit, 3).foreground().color(), QColor(0, 128, 0));
    // 'e' at position 4 never had a foreground, so it keeps no brush.
    QCOMPARE(formatAt(edit, 4).foreground().style(), Qt::NoBrush);

    const QString before = edit.toHtml();
    // Cancel returns false and leaves the HTML as it was.
    QVERIFY(!commands.chooseColour());
    QCOMPARE(edit.toHtml(), before);
}

// What a person does in the real dialogs: pick in the window, then OK or
// Cancel.
void EditorCommandsTest::systemDialogsAnswer()
{
    QtDialogs system;
    auto answer = [](bool ok, const std::function<void(QWidget*)>& pick) {
        // The choose call blocks until the dialog closes, so the zero-delay timer fires inside the
        // dialog's own event loop. The callback then picks in the active modal window and presses
        // OK or Cancel.
        QTimer::singleShot(0, [=] {
            QWidget* window = QApplication::activeModalWidget();
            QVERIFY(window);
            pick(window);
            auto* buttons = window->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };

    QFont start(QStringLiteral("DejaVu Sans"));
    start.setPointSize(11);
    FontChoice choice{start, QColor(255, 0, 0)};
    answer(true, [](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Set Default Font Properties"));
        auto* colours = window->findChild<QComboBox*>(QStringLiteral("FontColour"));
        // The colour list starts at the colour passed in, so red shows as "Red".
        QCOMPARE(colours->currentText(), QStringLiteral("Red"));
        colours->setCurrentIndex(colours->findText(QStringLiteral("Navy")));
        QFont bigger = window->findChild<QFontDialog*>()->currentFont();
        bigger.setPointSize(16);
        bigger.setUnderline(true);
        window->findChild<QFontDialog*>()->setCurrentFont(bigger);
    });
    QVERIFY(
        system.chooseFontAndColour(nullptr, choice, QStringLiteral("Set Default Font Properties")));
    // Navy is (0, 0, 128).
    QCOMPARE(choice.colour, QColor(0, 0, 128));
    QCOMPARE(choice.font.pointSize(), 16);
    QCOMPARE(choice.font.underline(), true);

    answer(false, [](QWidget*) {});
    // Cancel returns false and leaves the choice as the earlier OK set it.
    QVERIFY(!system.chooseFontAndColour(nullptr, choice, QString()));
    QCOMPARE(choice.colour, QColor(0, 0, 128));

    QColor colour(Qt::black);
    answer(true, [](QWidget* window) {
        window->findChild<QToolButton*>(QStringLiteral("BasicColour5"))->click();
    });
    // Clicking basic colour index 5 and then OK returns QColorDialog's standard colour 5.
    QVERIFY(system.chooseBasicColour(nullptr, colour, QString()));
    QCOMPARE(colour, QColorDialog::standardColor(5));
    answer(false, [](QWidget* window) {
        window->findChild<QToolButton*>(QStringLiteral("BasicColour9"))->click();
    });
    // A pick followed by Cancel leaves the colour unchanged.
    QVERIFY(!system.chooseBasicColour(nullptr, colour, QString()));
    QCOMPARE(colour, QColorDialog::standardColor(5));
}

// ---------------------------------------------------------------- clipboard

void EditorCommandsTest::clipboardKeepsRichText()
{
    QTextEdit from;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    partlyFormatted(from, bold);
    EditorCommands source(&from);

    // Nothing selected: the clipboard keeps what it had.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With the cursor at the end and nothing selected, copy, cut and delete change neither the
    // clipboard nor the text.
    from.moveCursor(QTextCursor::End);
    source.copy();
    source.cut();
    source.deleteSelection();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(from.toPlainText(), QStringLiteral("abcdef"));

    select(from, 1, 4); // "bcd": b plain, cd bold
    source.cut();
    QCOMPARE(from.toPlainText(), QStringLiteral("aef"));
    // The plain-text side of the clipboard holds the cut text.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bcd"));

    QTextEdit to;
    to.setPlainText(QStringLiteral("xy"));
    // An empty selection at position 1 inserts between 'x' and 'y'.
    select(to, 1, 1);
    EditorCommands(&to).paste();
    QCOMPARE(to.toPlainText(), QStringLiteral("xbcdy"));
    // Formats survive the clipboard: 'b' stays plain, while 'c' and 'd' stay bold.
    QCOMPARE(formatAt(to, 1).fontWeight() > QFont::Normal, false);
    QCOMPARE(formatAt(to, 2).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(to, 3).fontWeight(), int(QFont::Bold));

    // The whole note, copied from the other box, replaces a selection.
    EditorCommands(&to).copyEntireNote();
    // Selecting all three characters of "aef" makes the paste replace them.
    select(from, 0, 3);
    source.paste();
    QCOMPARE(from.toPlainText(), QStringLiteral("xbcdy"));
    // 'd' at position 3 is still bold after the round trip.
    QCOMPARE(formatAt(from, 3).fontWeight(), int(QFont::Bold));
}

// ---------------------------------------------------------------- protection

void EditorCommandsTest::protectedTextProbe()
{
    QTextEdit edit;
    // \protect marks "locked words" as protected, and \qc centres the second paragraph.
    richtext::readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\protect locked words}\\par "
                      "\\qc free words\\par}",
                      edit.document());
    QVERIFY(edit.toPlainText().startsWith(QStringLiteral("locked words")));
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    EditorCommands commands(&edit);

    select(edit, 3, 3); // inside "locked"
    // With the cursor in protected text, the probe returns false and shows one information notice.
    QVERIFY(!commands.probeProtected());
    QCOMPARE(dialogs->notices().size(), 1);
    const ScriptedDialogs::Notice& told = dialogs->notices().first();
    QCOMPARE(told.text, QStringLiteral("This is protected text!"));
    QCOMPARE(told.title, QStringLiteral("Kestrova v1.8"));
    QCOMPARE(told.icon, QMessageBox::Information);
    QVERIFY(!commands.probeProtected(true)); // quiet: no second notice

    // Commands leave protected text as it is; a guard on the box hears of it.
    select(edit, 0, 6);
    // Without a guard, delete and bold on a selection over protected text change nothing.
    commands.deleteSelection();
    commands.toggleBold();
    QVERIFY(edit.toPlainText().startsWith(QStringLiteral("locked words")));
    QCOMPARE(formatAt(edit, 1).fontWeight() > QFont::Normal, false);
    auto* guard = new richtext::ProtectionGuard(&edit);
    // Each of the three commands below is refused once by the guard.
    QSignalSpy refused(guard, &richtext::ProtectionGuard::refused);
    commands.cut();
    commands.deleteSelection();
    commands.insertTimeStamp();
    QCOMPARE(refused.count(), 3);
    QVERIFY(edit.toPlainText().startsWith(QStringLiteral("locked words")));
    delete guard; // before the box: its filter must not see the box half destroyed

    // Elsewhere the paragraph becomes left-aligned.
    const int free = edit.toPlainText().indexOf(QStringLiteral("free")) + 2;
    // The +2 puts the cursor inside "free", in the centred paragraph.
    select(edit, free, free);
    QCOMPARE(edit.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // Outside protected text, the probe returns true and adds no notice.
    QVERIFY(commands.probeProtected());
    QCOMPARE(edit.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(dialogs->notices().size(), 1);
}

KESTROVA_TEST_MAIN(EditorCommandsTest)
#include "EditorCommandsTest.moc"
