#pragma once

#include "contacts/CurrentContact.h"
#include "core/ToolButtons.h"
#include "correspondence/LetterText.h"
#include "editor/EditorCommands.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>

class EditorStatusBar;
class ImageButton;
class NotesSubsystem;
class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QMenuBar;
class QRadioButton;
class QTextEdit;
namespace richtext {
class ProtectionGuard;
}

// The letter window: the opening of a letter to the selected contact in one
// of three layouts, finished by the person in a rich-text box with the note
// editor's commands, printed, and kept as a new note of the contact.
//
// The opening is written again from scratch whenever an option or a layout
// is picked, so what was typed goes then, as the person can see.
//
// Child objectNames: optPrimary, optSecondary, optWordAddress, optNoReturn,
// optBusiness, optHome, optOther, chkFullName, chkJobTitle, lstFormat,
// LetterText, LetterToolbar with Image<index> buttons (the save button is
// Image31), StatusBar1, menus mFile and mEditor with their items.
class LetterWindow : public QDialog
{
    Q_OBJECT
public:
    // insertNote: the letter starts with the note shown on the main window.
    LetterWindow(const ContactValues& contact, NotesSubsystem& notes, bool insertNote,
                 QWidget* parent = nullptr);
    ~LetterWindow() override;

    static QString captionFor(const QString& fileAs);

    QTextEdit* text() const { return m_text; }
    QAction* action(const QString& objectName) const { return m_actions.value(objectName); }
    ImageButton* button(Tool tool) const { return m_buttons.value(int(tool)); }

    // "Save Letter in Notes Database": asks, then adds the letter as a new
    // note of the contact. True when a note was written.
    bool saveInNotes();
    // "Print": asks for the copies, then prints the selection or the letter
    // without header and footer.
    void printLetter();
    // The shown note of the main window at the insertion point.
    void insertShownNote();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Address
    {
        Business,
        Home,
        Other
    };

    void buildOptions(QWidget* area);
    void buildMenus(QMenuBar* bar);
    void buildToolbar(QWidget* strip);
    void runButton(Tool tool);

    void returnAddressClicked(QRadioButton* which);
    void mailToClicked(Address address);
    void checkBoxClicked();
    void formatPicked(int row);
    void buildLetter();
    QString addressOf(Address address) const;
    void restorePointer();

    ContactValues m_contact;
    NotesSubsystem& m_notes;
    QTextEdit* m_text;
    EditorCommands m_commands;
    QPointer<richtext::ProtectionGuard> m_guard;
    EditorStatusBar* m_status = nullptr;

    QRadioButton* m_primary = nullptr;
    QRadioButton* m_secondary = nullptr;
    QRadioButton* m_wordAddress = nullptr;
    QRadioButton* m_noReturn = nullptr;
    QRadioButton* m_business = nullptr;
    QRadioButton* m_home = nullptr;
    QRadioButton* m_other = nullptr;
    QCheckBox* m_fullName = nullptr;
    QCheckBox* m_jobTitle = nullptr;
    QListWidget* m_formats = nullptr;
    QMenu* m_editorMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QMap<int, ImageButton*> m_buttons;

    QString m_returnAddress;
    QString m_mailTo;
    Address m_address = Address::Business;
    bool m_insertNote = false;
    bool m_pointerBusy = false;
};
