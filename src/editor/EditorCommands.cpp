/*
 * Carries out the note editor's text commands on one QTextEdit: clipboard, deletion, character
 * formats, the default font, the time stamp and the protected-text probe. When the box has a
 * ProtectionGuard as a direct child, copy, cut, paste and delete go through it. Without a guard,
 * selectionEditable refuses any selection that touches protected text, and the format commands
 * check it only when text is selected. Format commands merge a partial QTextCharFormat, so
 * properties they do not set keep their values. runTool maps strip tools to these methods and
 * reports whether the tool was one of them.
 */
#include "editor/EditorCommands.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "editor/DefaultFont.h"
#include "editor/SelectionFormat.h"
#include "editor/TimeStamp.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

EditorCommands::EditorCommands(QTextEdit* edit, QWidget* dialogParent)
    : m_edit(edit), m_dialogParent(dialogParent)
{}

QWidget* EditorCommands::dialogParent() const
{
    // Dialogs open over the given parent, else over the box's window, else with no parent.
    if (m_dialogParent)
        return m_dialogParent;
    return m_edit ? m_edit->window() : nullptr;
}

richtext::ProtectionGuard* EditorCommands::guard() const
{
    // Only a direct child is found, so a guard placed on some other widget inside the box is not
    // used.
    return m_edit ? m_edit->findChild<richtext::ProtectionGuard*>(QString(),
                                                                  Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool EditorCommands::selectionEditable() const
{
    // A missing or read-only box refuses every edit.
    if (!m_edit || m_edit->isReadOnly())
        return false;
    // The box's guard tells its owner of a refusal; without one, refuse
    // quietly.
    if (richtext::ProtectionGuard* protection = guard())
        return protection->allows(m_edit->textCursor());
    return !richtext::touchesProtected(m_edit->textCursor());
}

// ------------------------------------------------------------------ clipboard

void EditorCommands::copy()
{
    if (!m_edit || !m_edit->textCursor().hasSelection())
        return;
    // With a guard present, the guard does the copying itself and the mime-data path below is
    // skipped.
    if (richtext::ProtectionGuard* protection = guard()) {
        protection->copy();
        return;
    }
    QApplication::clipboard()->setMimeData(richtext::mimeDataFor(m_edit->textCursor()));
}

void EditorCommands::cut()
{
    if (!m_edit || !m_edit->textCursor().hasSelection())
        return;
    if (richtext::ProtectionGuard* protection = guard()) {
        protection->cut();
        return;
    }
    // Without a guard, a selection touching protected text is neither copied nor removed.
    if (!selectionEditable())
        return;
    // copy() runs while the selection is still in place, and then that same selection is removed.
    copy();
    QTextCursor cursor = m_edit->textCursor();
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
}

void EditorCommands::deleteSelection()
{
    if (!m_edit || !m_edit->textCursor().hasSelection())
        return;
    if (richtext::ProtectionGuard* protection = guard()) {
        protection->removeSelection();
        return;
    }
    if (!selectionEditable())
        return;
    QTextCursor cursor = m_edit->textCursor();
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
}

void EditorCommands::paste()
{
    if (!m_edit)
        return;
    // The box takes focus even when nothing ends up being pasted.
    m_edit->setFocus();
    if (richtext::ProtectionGuard* protection = guard()) {
        protection->paste();
        return;
    }
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // An empty clipboard or a protected selection pastes nothing.
    if (!data || !selectionEditable())
        return;
    QTextCursor cursor = m_edit->textCursor();
    richtext::insertMimeData(cursor, data);
    m_edit->setTextCursor(cursor);
}

void EditorCommands::selectAll()
{
    if (!m_edit)
        return;
    m_edit->setFocus();
    m_edit->selectAll();
}

void EditorCommands::copyEntireNote()
{
    selectAll();
    copy();
}

// ------------------------------------------------------------------ formats

void EditorCommands::toggle(int property)
{
    if (!m_edit)
        return;
    // Protection is checked only when text is selected.
    if (m_edit->textCursor().hasSelection() && !selectionEditable())
        return;
    const SelectionFormat current = SelectionFormat::of(m_edit);
    QTextCharFormat change;
    switch (property) {
    case QTextFormat::FontWeight:
        // An absent value counts as off, so the toggle turns the property on.
        change.setFontWeight(current.bold.value_or(false) ? QFont::Normal : QFont::Bold);
        break;
    case QTextFormat::FontItalic:
        change.setFontItalic(!current.italic.value_or(false));
        break;
    default:
        // Any property other than weight and italic toggles underline; the three wrappers below
        // pass only these three.
        change.setFontUnderline(!current.underline.value_or(false));
        break;
    }
    m_edit->mergeCurrentCharFormat(change);
}

void EditorCommands::toggleBold()
{
    toggle(QTextFormat::FontWeight);
}

void EditorCommands::toggleItalic()
{
    toggle(QTextFormat::FontItalic);
}

void EditorCommands::toggleUnderline()
{
    toggle(QTextFormat::FontUnderline);
}

void EditorCommands::applyDefaultFont()
{
    if (!m_edit)
        return;
    if (m_edit->textCursor().hasSelection() && !selectionEditable())
        return;
    // The settings are read again on each call, so a default just chosen applies at once.
    DefaultFont::read().applyTo(m_edit);
}

bool EditorCommands::chooseFont()
{
    if (!m_edit)
        return false;
    const SelectionFormat current = SelectionFormat::of(m_edit);
    FontChoice choice;
    const QString family = current.family.value_or(QString());
    // The fallback, Arial at 10 points, matches DefaultFont's own defaults.
    choice.font = QFont(family.isEmpty() ? QStringLiteral("Arial") : family);
    // A name or size that is mixed or unset starts as Arial, 10 points.
    const double size = current.pointSize.value_or(0);
    choice.font.setPointSizeF(size > 0 ? size : 10);
    choice.font.setBold(current.bold.value_or(false));
    choice.font.setItalic(current.italic.value_or(false));
    choice.font.setStrikeOut(current.strikeOut.value_or(false));
    choice.font.setUnderline(current.underline.value_or(false));
    choice.colour = current.colour.value_or(QColor(Qt::black));
    if (!Dialogs::instance().chooseFontAndColour(dialogParent(), choice, fontDialogTitle()))
        return false;
    if (!m_edit)
        return false;
    // Protection is checked after the dialog, against the selection as it stands then.
    if (m_edit->textCursor().hasSelection() && !selectionEditable())
        return false;
    // In the order the dialog's values are set: bold, colour, name, size in
    // whole points, italic, strike-through, underline.
    QTextCharFormat change;
    change.setFontWeight(choice.font.bold() ? QFont::Bold : QFont::Normal);
    change.setForeground(choice.colour.isValid() ? choice.colour : QColor(Qt::black));
    change.setFontFamily(choice.font.family());
    // std::round takes halves away from zero, so 10.5 becomes 11; a result under 1, such as from
    // 0.4, leaves the size unchanged.
    const double chosenSize = std::round(choice.font.pointSizeF());
    if (chosenSize >= 1)
        change.setFontPointSize(chosenSize);
    change.setFontItalic(choice.font.italic());
    change.setFontStrikeOut(choice.font.strikeOut());
    change.setFontUnderline(choice.font.underline());
    m_edit->mergeCurrentCharFormat(change);
    m_edit->setFocus();
    return true;
}

bool EditorCommands::chooseDefaultFont()
{
    const DefaultFont stored = DefaultFont::read();
    FontChoice choice{stored.font(), stored.colour};
    if (!Dialogs::instance().chooseFontAndColour(dialogParent(), choice, defaultFontDialogTitle()))
        return false;
    // The choice is stored first, because applyDefaultFont reads it back from the settings.
    DefaultFont::fromFont(choice.font, choice.colour).write();
    applyDefaultFont();
    return true;
}

bool EditorCommands::chooseColour()
{
    if (!m_edit)
        return false;
    // The dialog starts at the selection's colour, or black when that colour is absent.
    QColor colour = SelectionFormat::of(m_edit).colour.value_or(QColor(Qt::black));
    if (!Dialogs::instance().chooseBasicColour(dialogParent(), colour, QString()))
        return false;
    if (!m_edit || !colour.isValid())
        return false;
    if (m_edit->textCursor().hasSelection() && !selectionEditable())
        return false;
    QTextCharFormat change;
    change.setForeground(colour);
    m_edit->mergeCurrentCharFormat(change);
    return true;
}

// ------------------------------------------------------------------ stamp

void EditorCommands::insertTimeStamp()
{
    // Unlike the format commands, the stamp checks protection even without a selection, at the
    // insertion point.
    if (!m_edit || !selectionEditable())
        return;
    const QString text = TimeStamp::textFromSettings(Clock::now());
    QTextCursor cursor = m_edit->textCursor();
    QTextCharFormat bold = m_edit->currentCharFormat();
    bold.setFontWeight(QFont::Bold);
    // Right after protected text the stamp is still the person's own text.
    richtext::setProtected(bold, false);
    // The stamp is inserted in bold, and then only the weight is merged back to normal, so typing
    // after it is not bold.
    cursor.insertText(text, bold);
    m_edit->setTextCursor(cursor);
    QTextCharFormat normal;
    normal.setFontWeight(QFont::Normal);
    m_edit->mergeCurrentCharFormat(normal);
}

// ------------------------------------------------------------------ probe

bool EditorCommands::probeProtected(bool quiet)
{
    if (!m_edit)
        return false;
    QTextCursor at = m_edit->textCursor();
    // The selection is cleared on a copy, so only the position is tested and the person's
    // selection stays as it was.
    at.clearSelection();
    if (richtext::touchesProtected(at)) {
        if (!quiet)
            Dialogs::instance().notice(dialogParent(), QMessageBox::Information,
                                       AppInfo::programTitle(), protectedMessage(), QMessageBox::Ok,
                                       QMessageBox::Ok);
        return false;
    }
    // Only a paragraph that is not already left-aligned is changed, so entering a left-aligned
    // paragraph changes nothing in the document.
    if (at.blockFormat().alignment() != Qt::AlignLeft) {
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        at.mergeBlockFormat(left);
    }
    // The result is false only for a missing box or a protected position.
    return true;
}

bool EditorCommands::runTool(Tool tool)
{
    switch (tool) {
    case Tool::Cut:
        cut();
        return true;
    case Tool::Copy:
        copy();
        return true;
    case Tool::Paste:
        paste();
        return true;
    case Tool::CopyNote:
        copyEntireNote();
        return true;
    case Tool::DeleteText:
        deleteSelection();
        return true;
    case Tool::DefaultFont:
        applyDefaultFont();
        return true;
    case Tool::FontProperties:
        chooseFont();
        return true;
    case Tool::FontColour:
        chooseColour();
        return true;
    case Tool::Bold:
        toggleBold();
        return true;
    case Tool::Italic:
        toggleItalic();
        return true;
    case Tool::Underline:
        toggleUnderline();
        return true;
    case Tool::TimeStamp:
        insertTimeStamp();
        return true;
    // Any other tool, including those Editor handles itself, returns false.
    default:
        return false;
    }
}
