/*
 * Tests text protection in the rich text library. A character property marks runs that must not
 * change, and touchesProtected() tells whether a cursor or selection reaches such a run. A
 * ProtectionGuard attached to a QTextEdit refuses keys, clipboard commands and drops that would
 * change a run, and emits refused() for each one. Each test works on a fresh editor that
 * fillSample() fills, shown and focused so that key clicks and drag events reach it. Protection
 * must also survive writing and reading RTF and the MIME data built for a selection, and
 * insertMimeData() must choose among RTF, HTML and plain text without protecting what it inserts.
 */
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace richtext;

namespace {

// "ab" CDE "fg" / XY, with CDE and the whole second paragraph protected:
// positions 2-4 and 8-9.
void fillSample(QTextDocument* doc)
{
    QTextCharFormat locked;
    setProtected(locked, true);
    QTextCursor c(doc);
    c.insertText("ab", QTextCharFormat());
    c.insertText("CDE", locked);
    c.insertText("fg", QTextCharFormat());
    // The block separator takes position 7, so X and Y sit at 8 and 9, and the plain text is
    // "abCDEfg\nXY".
    c.insertBlock();
    c.insertText("XY", locked);
}

// The anchor is set first and the position is moved with KeepAnchor, so a position below the
// anchor gives a backwards selection, as in the 7-to-4 row.
QTextCursor select(QTextDocument* doc, int anchor, int position)
{
    QTextCursor c(doc);
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    return c;
}

// Tells whether the character at position is protected. QTextCursor::charFormat() reports the
// character before the cursor, so the cursor goes to position + 1: protectedAt(doc, 2) reads the
// format of C. At the start of a non-empty block Qt reports the character after the cursor
// instead, which is why position 7 cannot be probed this way.
bool protectedAt(const QTextDocument* doc, int position)
{
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(position + 1);
    return isProtected(c.charFormat());
}

// Builds a heap QMimeData that the caller must own or hand on. QMap iterates in key order, so the
// formats are set alphabetically whatever order the initializer lists them in, and a preference
// that insertMimeData() shows cannot come from that order.
QMimeData* mime(const QMap<QString, QByteArray>& formats)
{
    auto* data = new QMimeData;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        data->setData(it.key(), it.value());
    return data;
}

} // namespace

class ProtectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void touches_data();
    void touches();
    void protectionTravelsThroughRtf();
    void guardOnKeys_data();
    void guardOnKeys();
    void guardOnClipboard();
    void guardOnDrop();
    void mimeDataForSelection();
    void insertPrefers_data();
    void insertPrefers();

private:
    QTextEdit* m_edit = nullptr;
    ProtectionGuard* m_guard = nullptr;
};

void ProtectionTest::init()
{
    m_edit = new QTextEdit;
    fillSample(m_edit->document());
    m_guard = new ProtectionGuard(m_edit);
    m_edit->show();
    // Key clicks and drag events need a window that is actually shown, and focus lets keyClick
    // reach the editor.
    QVERIFY(QTest::qWaitForWindowExposed(m_edit));
    m_edit->setFocus();
}

void ProtectionTest::cleanup()
{
    delete m_edit;
    m_edit = nullptr;
}

void ProtectionTest::touches_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("touches");
    // The rows show that a collapsed cursor touches a run only inside it (3) or at the start of a
    // protected paragraph (8), and not at a run's edges (2, 5, 10). A selection touches when it
    // covers a protected character: 6-8 covers g and the paragraph end and does not, while 6-9
    // reaches X and does.
    QTest::newRow("start of text") << 0 << 0 << false;
    QTest::newRow("in front of a run") << 2 << 2 << false;
    QTest::newRow("inside a run") << 3 << 3 << true;
    QTest::newRow("end of a run") << 5 << 5 << false;
    QTest::newRow("start of a protected paragraph") << 8 << 8 << true;
    QTest::newRow("end of a protected paragraph") << 10 << 10 << false;
    QTest::newRow("selection before a run") << 0 << 2 << false;
    QTest::newRow("selection into a run") << 1 << 3 << true;
    QTest::newRow("selection backwards out of a run") << 7 << 4 << true;
    QTest::newRow("selection from a run's end") << 5 << 7 << false;
    QTest::newRow("selection over a paragraph end") << 6 << 8 << false;
    QTest::newRow("selection into a protected paragraph") << 6 << 9 << true;
}

void ProtectionTest::touches()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(bool, touches);
    QCOMPARE(touchesProtected(select(m_edit->document(), anchor, position)), touches);
}

void ProtectionTest::protectionTravelsThroughRtf()
{
    const QByteArray rtf = writeRtf(m_edit->document());
    // The writer marks protected runs with RTF's \protect control word.
    QVERIFY(rtf.contains("\\protect"));
    QTextDocument read;
    readRtf(rtf, &read);
    QCOMPARE(read.toPlainText(), QString("abCDEfg\nXY"));
    // Walks the ten positions of "abCDEfg\nXY": 2-4 (CDE) and 8-9 (XY) must come back protected
    // and the others free.
    for (int i = 0; i < 10; ++i)
        if (i != 7) // the paragraph end
            QCOMPARE(protectedAt(&read, i), (i >= 2 && i <= 4) || i >= 8);

    QTextCharFormat format;
    setProtected(format, true);
    QVERIFY(isProtected(format));
    // Clearing removes the property altogether instead of storing false, so an unprotected format
    // carries nothing extra.
    setProtected(format, false);
    QVERIFY(!isProtected(format));
    QVERIFY(!format.hasProperty(ProtectedProperty));
}

void ProtectionTest::guardOnKeys_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // empty: refused
    const int none = Qt::NoModifier;
    QTest::newRow("letter inside a run") << 3 << 3 << int(Qt::Key_Z) << none << QString();
    QTest::newRow("letter in front of a run") << 2 << 2 << int(Qt::Key_Z) << none << "abzCDEfg\nXY";
    QTest::newRow("letter after a run") << 5 << 5 << int(Qt::Key_Z) << none << "abCDEzfg\nXY";
    // A typed letter replaces the selection, so b and C at 1-3 would go.
    QTest::newRow("letter over a selection with a run")
        << 1 << 3 << int(Qt::Key_Z) << none << QString();
    QTest::newRow("Enter inside a run") << 4 << 4 << int(Qt::Key_Return) << none << QString();
    QTest::newRow("Tab inside a run") << 4 << 4 << int(Qt::Key_Tab) << none << QString();
    // Deletion is judged by the character it would remove: Backspace at 5 would take E and is
    // refused, while Backspace at 2 takes b. Delete at 2 would take C, while Delete at 5 takes f.
    QTest::newRow("Backspace after a run") << 5 << 5 << int(Qt::Key_Backspace) << none << QString();
    QTest::newRow("Backspace in front of a run")
        << 2 << 2 << int(Qt::Key_Backspace) << none << "aCDEfg\nXY";
    QTest::newRow("Delete in front of a run") << 2 << 2 << int(Qt::Key_Delete) << none << QString();
    QTest::newRow("Delete after a run") << 5 << 5 << int(Qt::Key_Delete) << none << "abCDEg\nXY";
    // Removing the paragraph end at 7 joins the protected XY onto the free paragraph without
    // deleting any protected character, so it is allowed.
    QTest::newRow("Delete joining into a protected paragraph")
        << 7 << 7 << int(Qt::Key_Delete) << none << "abCDEfgXY";
    // Word deletion is refused when the word reaches a run: Ctrl+Backspace at 5 would remove
    // abCDE, and Ctrl+Delete at 2 would remove CDEfg.
    QTest::newRow("Ctrl+Backspace after a run")
        << 5 << 5 << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << QString();
    QTest::newRow("Ctrl+Delete in front of a run")
        << 2 << 2 << int(Qt::Key_Delete) << int(Qt::ControlModifier) << QString();
}

void ProtectionTest::guardOnKeys()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    const QString before = m_edit->toPlainText();
    m_edit->setTextCursor(select(m_edit->document(), anchor, position));
    // The spy is made after the cursor is placed, so it counts only what the key click causes.
    QSignalSpy refused(m_guard, &ProtectionGuard::refused);

    QTest::keyClick(m_edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A refused key must emit exactly one refused signal and leave the text as it was.
    if (text.isEmpty()) {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(m_edit->toPlainText(), before);
    } else {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(m_edit->toPlainText(), text);
    }
    // Typed text is never protected, not even at the end of a protected run.
    if (key == Qt::Key_Z && !text.isEmpty())
        QVERIFY(!protectedAt(m_edit->document(), text.indexOf('z')));
}

void ProtectionTest::guardOnClipboard()
{
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard holds bold RTF and different plain text, so the pasted word shows which format
    // was used. QClipboard takes ownership of the data.
    clipboard->setMimeData(mime({{"text/rtf", "{\\rtf1 {\\b bold}}"}, {"text/plain", "plain"}}));
    QSignalSpy refused(m_guard, &ProtectionGuard::refused);

    // Into protected text: refused, whether by key or by command.
    m_edit->setTextCursor(select(m_edit->document(), 3, 3));
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!m_guard->paste());
    // The key and the direct paste() call each emit refused, and paste() also returns false.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(m_edit->toPlainText(), QString("abCDEfg\nXY"));

    // Elsewhere the RTF goes in, with its formatting.
    m_edit->setTextCursor(select(m_edit->document(), 0, 0));
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    // "bold", not "plain": the RTF was preferred.
    QCOMPARE(m_edit->toPlainText(), QString("boldabCDEfg\nXY"));
    QTextCursor c(m_edit->document());
    // Position 2 reads the format of o, inside the pasted word.
    c.setPosition(2);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

    // Cutting or deleting protected text is refused; free text is cut as RTF.
    m_edit->setTextCursor(select(m_edit->document(), 5, 7));
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!m_guard->removeSelection());
    // Again one refusal comes from the key and one from removeSelection(), which returns false,
    // bringing the count to 4.
    QCOMPARE(refused.count(), 4);
    QCOMPARE(m_edit->toPlainText(), QString("boldabCDEfg\nXY"));
    // 0-6 is "boldab", all free, so Ctrl+X removes it and puts both plain text and bold RTF on the
    // clipboard without a refusal.
    m_edit->setTextCursor(select(m_edit->document(), 0, 6));
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), QString("CDEfg\nXY"));
    QCOMPARE(clipboard->mimeData()->text(), QString("boldab"));
    QVERIFY(clipboard->mimeData()->data("text/rtf").contains("\\b"));
    QCOMPARE(refused.count(), 4);
}

void ProtectionTest::guardOnDrop()
{
    QSignalSpy refused(m_guard, &ProtectionGuard::refused);
    QMimeData data;
    data.setText("dropped");
    // Gives the viewport point of a document position, the centre of the cursor rectangle there:
    // position 4 lands between D and E, inside the run.
    const auto pointAt = [this](int position) {
        QTextCursor c(m_edit->document());
        c.setPosition(position);
        return m_edit->cursorRect(c).center();
    };
    // Drag events are sent straight to the viewport, where QTextEdit receives them, without a real
    // drag.
    QWidget* viewport = m_edit->viewport();

    // A drag entering over protected text is not taken.
    QDragEnterEvent enterLocked(pointAt(4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterLocked);
    QVERIFY(!enterLocked.isAccepted());

    // Entering over free text, then moving onto protected text: shown as
    // not droppable, without a message.
    QDragEnterEvent enter(pointAt(0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pointAt(4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(!move.isAccepted());
    // Moving onto protected text only rejects the move; refused is emitted only for an actual
    // drop.
    QCOMPARE(refused.count(), 0);

    // Dropped there anyway: refused.
    QDropEvent drop(pointAt(4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(refused.count(), 1);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(m_edit->toPlainText(), QString("abCDEfg\nXY"));
}

void ProtectionTest::mimeDataForSelection()
{
    // 1-4 selects b, C and D. mimeDataFor() returns a new object, owned here.
    const std::unique_ptr<QMimeData> data(mimeDataFor(select(m_edit->document(), 1, 4)));
    QVERIFY(data->hasFormat("text/rtf"));
    QVERIFY(data->hasHtml());
    QCOMPARE(data->text(), QString("bCD"));
    QTextDocument read;
    readRtf(data->data("text/rtf"), &read);
    QCOMPARE(read.toPlainText(), QString("bCD"));
    // Protection is carried into the copied RTF: b stays free and C stays protected.
    QVERIFY(!protectedAt(&read, 0));
    QVERIFY(protectedAt(&read, 1));

    // A cursor with no selection gives MIME data with no formats at all, not empty ones.
    const std::unique_ptr<QMimeData> empty(mimeDataFor(QTextCursor(m_edit->document())));
    QVERIFY(empty->formats().isEmpty());
}

void ProtectionTest::insertPrefers_data()
{
    // QMimeData* works as a column type because QObject pointers are known to the meta-type
    // system. insertPrefers() deletes each row's object.
    QTest::addColumn<QMimeData*>("data");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("bold");
    // The preference is text/rtf, then application/rtf, then HTML, then plain text. Only the
    // chosen format is bold in each row, so the bold column shows which one was used.
    QTest::newRow("text/rtf first") << mime({{"text/rtf", "{\\rtf1\\b R}"},
                                             {"application/rtf", "{\\rtf1 A}"},
                                             {"text/html", "<i>H</i>"},
                                             {"text/plain", "T"}})
                                    << "R" << true;
    QTest::newRow("then application/rtf")
        << mime({{"application/rtf", "{\\rtf1\\b A}"}, {"text/html", "H"}, {"text/plain", "T"}})
        << "A" << true;
    QTest::newRow("then HTML") << mime({{"text/html", "<b>H</b>"}, {"text/plain", "T"}}) << "H"
                               << true;
    // CR LF and a lone CR both become paragraph ends.
    QTest::newRow("then plain text, line ends made one")
        << mime({{"text/plain", "T1\r\nT2\rT3"}}) << "T1\nT2\nT3" << false;
    // Only a type named as RTF is parsed as RTF. A text/rtf entry that does not parse falls
    // through to plain text.
    QTest::newRow("plain text that looks like RTF stays text")
        << mime({{"text/plain", "{\\rtf1 x}"}}) << "{\\rtf1 x}" << false;
    QTest::newRow("RTF type holding no RTF")
        << mime({{"text/rtf", "junk"}, {"text/plain", "T"}}) << "T" << false;
}

void ProtectionTest::insertPrefers()
{
    QFETCH(QMimeData*, data);
    QFETCH(QString, inserted);
    QFETCH(bool, bold);
    // Takes ownership of the row's data so it is deleted when the row ends.
    const std::unique_ptr<QMimeData> owner(data);
    // Right after a protected run: what comes in is not protected.
    QTextCursor cursor(m_edit->document());
    // Position 5 is right after E, where the cursor's own char format is the protected one.
    cursor.setPosition(5);
    insertMimeData(cursor, data);
    QCOMPARE(m_edit->toPlainText(), "abCDE" + inserted + "fg\nXY");
    // The cursor ends after the inserted text: 5 + 1 for R, 5 + 8 for "T1\nT2\nT3".
    QCOMPARE(cursor.position(), 5 + inserted.size());
    QVERIFY(!protectedAt(m_edit->document(), 5));
    QTextCursor first(m_edit->document());
    // Position 6 reads the format of the first inserted character, which sits at 5.
    first.setPosition(6);
    QCOMPARE(first.charFormat().fontWeight() > QFont::Normal, bold);
}

KESTROVA_TEST_MAIN(ProtectionTest)
#include "ProtectionTest.moc"
