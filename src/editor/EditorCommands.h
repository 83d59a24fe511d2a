#pragma once

#include "core/ToolButtons.h"

#include <QPointer>
#include <QString>
#include <QTextEdit>

namespace richtext {
class ProtectionGuard;
}

// The editing commands of a note's text box, shared by the notes pane, the
// full-screen editor and the letter window: clipboard, character toggles,
// default font, font and colour dialogs, the time stamp and the
// protected-text probe. Questions go through Dialogs so tests answer them.
//
// Commands that would change protected text (marked protected in its RTF) do
// nothing, as typing there does nothing; when the box has a
// richtext::ProtectionGuard, the refusal goes through it (refused()).
class EditorCommands
{
public:
    // Dialogs open over dialogParent, or over the box's window when null.
    explicit EditorCommands(QTextEdit* edit, QWidget* dialogParent = nullptr);

    QTextEdit* edit() const { return m_edit; }

    // Cut, copy and delete act on a non-empty selection only. Copies carry
    // the rich text and the plain text.
    void cut();
    void copy();
    void deleteSelection();
    // Focuses the box and puts the clipboard's contents at the insertion
    // point in place of the selection.
    void paste();
    void selectAll();
    void copyEntireNote();

    // Removes the attribute when the whole selection (or the insertion
    // point) has it, otherwise sets it on all of the selection.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();

    // The seven default-font settings on the selection or insertion point.
    void applyDefaultFont();

    // The font dialog for the selection, starting from its properties.
    // False when cancelled (nothing changed).
    bool chooseFont();
    // The font dialog for the default font: writes the seven settings and
    // applies them. False when cancelled (nothing changed).
    bool chooseDefaultFont();
    // The colour dialog for the selection's colour.
    bool chooseColour();

    // Types the stamp of the current moment in bold; typing goes on normal.
    void insertTimeStamp();

    // Runs the editing command of a tool button (clipboard, toggles, fonts,
    // colour, time stamp); false for a tool that is not one of them.
    bool runTool(Tool tool);

    // Sets the paragraph at the insertion point to left alignment. When it
    // lies in protected text the box refuses: false, and unless quiet the
    // person is told so.
    bool probeProtected(bool quiet = false);

    static QString fontDialogTitle() { return QStringLiteral("Set All Desired Font Properties."); }
    static QString defaultFontDialogTitle()
    {
        return QStringLiteral("Set Default Font Properties");
    }
    static QString protectedMessage() { return QStringLiteral("This is protected text!"); }

private:
    QWidget* dialogParent() const;
    richtext::ProtectionGuard* guard() const;
    bool selectionEditable() const;
    void toggle(int property);

    QPointer<QTextEdit> m_edit;
    QPointer<QWidget> m_dialogParent;
};
