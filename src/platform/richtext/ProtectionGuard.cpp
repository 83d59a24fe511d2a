/*
 * Keeps edits in a QTextEdit from changing protected text. An event filter on the edit and its
 * viewport catches key presses, input-method commits, drags and drops. For each, it works out the
 * range the action would change and asks touchesProtected, and every refusal emits refused. copy,
 * cut, paste and removeSelection do the clipboard and deletion work themselves after the same
 * check, and the copy, cut and paste keys are routed through them. Typing that is allowed first
 * has protection cleared from the current format, so new text stays editable.
 */
#include "platform/richtext/ProtectionGuard.h"

#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>

namespace richtext {

// The guard is a child of the edit. With a null edit no filter is installed, and the public
// actions return false.
ProtectionGuard::ProtectionGuard(QTextEdit* edit) : QObject(edit), m_edit(edit)
{
    if (!edit)
        return;
    edit->installEventFilter(this);
    // Mouse, drag and drop events arrive at the viewport.
    edit->viewport()->installEventFilter(this);
}

// Every refusal except a drag-over passes through here, so refused fires once per blocked action.
bool ProtectionGuard::allows(const QTextCursor& cursor)
{
    if (!touchesProtected(cursor))
        return true;
    emit refused();
    return false;
}

// Copying changes no text, so it is not checked against protection.
bool ProtectionGuard::copy()
{
    if (!m_edit)
        return false;
    const QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return false;
    QApplication::clipboard()->setMimeData(mimeDataFor(cursor));
    return true;
}

// The check comes before copy(), so a refused cut leaves the clipboard as it was.
bool ProtectionGuard::cut()
{
    if (!m_edit || m_edit->isReadOnly() || !m_edit->textCursor().hasSelection())
        return false;
    if (!allows(m_edit->textCursor()))
        return false;
    copy();
    QTextCursor cursor = m_edit->textCursor();
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
    return true;
}

// With a selection the whole selected range is checked; without one, only the insertion point is.
bool ProtectionGuard::paste()
{
    if (!m_edit || m_edit->isReadOnly())
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return false;
    QTextCursor cursor = m_edit->textCursor();
    if (!allows(cursor))
        return false;
    insertMimeData(cursor, data);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    return true;
}

bool ProtectionGuard::removeSelection()
{
    if (!m_edit || m_edit->isReadOnly() || !m_edit->textCursor().hasSelection())
        return false;
    QTextCursor cursor = m_edit->textCursor();
    if (!allows(cursor))
        return false;
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
    return true;
}

// Needed because touchesProtected allows typing at the end of a protected run, where the format at
// the cursor is still protected.
void ProtectionGuard::keepTypingEditable()
{
    // Typed text takes the format of the character before it; after a
    // protected run that would make it protected too.
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection() || !isProtected(cursor.charFormat()))
        return;
    QTextCharFormat format = cursor.charFormat();
    setProtected(format, false);
    m_edit->setCurrentCharFormat(format);
}

bool ProtectionGuard::filterKey(QKeyEvent* event)
{
    // In a read-only edit every key goes to QTextEdit unchanged.
    if (m_edit->isReadOnly())
        return false;
    // These keys are always consumed, even when refused, so QTextEdit's own handling never runs
    // for them.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }

    // Deletions: the text they would take away.
    QTextCursor cursor = m_edit->textCursor();
    bool deletes = true;
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (event->key() == Qt::Key_Backspace) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else {
        deletes = false;
    }
    // Returning true swallows a refused deletion; an allowed one goes on to QTextEdit.
    if (deletes)
        return !allows(cursor);

    // Typing, Enter and Tab: whatever the key would insert.
    const QString text = event->text();
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) &&
        !(event->modifiers() & Qt::AltModifier); // AltGr arrives as Ctrl+Alt on some systems
    // For example, plain "a" is printable and inserts, while Ctrl+B is a command and passes
    // through unchecked.
    const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Tab ||
                         (!command && !text.isEmpty() && text.at(0).isPrint());
    if (!inserts)
        return false;
    if (!allows(cursor))
        return true;
    keepTypingEditable();
    return false;
}

bool ProtectionGuard::dropTouches(QObject* watched, const QDropEvent* event) const
{
    // A move out of this very edit also removes the dragged selection.
    if (event->source() == m_edit || event->source() == m_edit->viewport())
        if (event->proposedAction() == Qt::MoveAction && touchesProtected(m_edit->textCursor()))
            return true;
    // A drag that the viewport does not take arrives at the edit itself, in
    // the edit's coordinates.
    const QPoint point =
        watched == m_edit ? m_edit->viewport()->mapFrom(m_edit, event->pos()) : event->pos();
    // A drop point inside a protected run, or at a block start in front of one, is refused.
    return touchesProtected(m_edit->cursorForPosition(point));
}

bool ProtectionGuard::filterDrop(QObject* watched, QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    if (!dropTouches(watched, drop))
        return false;
    // Drag-enter and drag-move events are only ignored; refused is emitted on the drop itself, not
    // on every move.
    drop->ignore();
    if (event->type() == QEvent::Drop)
        emit refused();
    return true;
}

bool ProtectionGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the edit is being destroyed, other events still
    // pass through here and the edit must not be touched.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::DragMove:
    case QEvent::DragEnter:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    if (!m_edit || (watched != m_edit && watched != m_edit->viewport()))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKey(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // An empty commit string only updates preedit text and changes nothing in the document.
        if (input->commitString().isEmpty() || m_edit->isReadOnly())
            return false;
        if (!allows(m_edit->textCursor()))
            return true;
        keepTypingEditable();
        return false;
    }
    case QEvent::DragMove:
    case QEvent::DragEnter:
    case QEvent::Drop:
        if (m_edit->isReadOnly())
            return false;
        return filterDrop(watched, event);
    default:
        return false;
    }
}

} // namespace richtext
