#pragma once

#include "notes/NoteSearch.h"

#include <QObject>
#include <QString>
#include <functional>

class ContactsPane;
class CurrentContact;
class MainForm;
class NotesPane;
class frmFind;
class frmSearch;
class QTextEdit;

// The text search across every note (search mode, which narrows the
// contact, company and note lists to the notes holding a text, until
// "Restore All Notes") and find/replace within the shown note.
class TextSearch : public QObject
{
    Q_OBJECT
public:
    TextSearch(MainForm& form, NotesPane& pane, CurrentContact& current);

    // The contact and company lists the search narrows down. Until it is
    // given, the search commands do nothing.
    void setContactsPane(ContactsPane* contacts) { m_contacts = contacts; }

    // Connects the menu items and tool buttons and the pane's search hooks.
    void attach();

    // "Te&xt Search": the window, then the scan of the notes file.
    void textSearch();
    // The scan itself, as "Find" of the window runs it.
    void search(const QString& text, SearchOptions options, frmSearch* window = nullptr);
    void RestoreAllRecords();
    // "&Find/Replace Within This Note".
    void findReplace();

    bool searchMode() const { return !m_text.isEmpty(); }
    QString activeText() const { return m_text; }
    SearchOptions activeOptions() const { return m_options; }

    // Show the windows and return when they are closed; tests put their own
    // drivers here.
    std::function<void(frmSearch&)> showSearch;
    std::function<void(frmFind&)> showFind;

private:
    void setSearchMode(bool on);
    void highlight();
    void resetCompanyList();

    MainForm& m_form;
    NotesPane& m_pane;
    CurrentContact& m_current;
    ContactsPane* m_contacts = nullptr;
    QString m_text;
    SearchOptions m_options;
};
