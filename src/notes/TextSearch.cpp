/*
 * Runs the text search across every note and find/replace within the shown note. attach wires the
 * menu items, the tool button and the pane's searchMatches and highlightSearch hooks. m_text is
 * the shared state: while it is non-empty the program is in search mode, and the pane filters and
 * highlights notes by it. search scans the notes file, refills the company and contact lists from
 * the matching notes and selects the first contact. RestoreAllRecords clears m_text and gives the
 * contacts pane back its full lists. Neither command does anything until setContactsPane has been
 * called.
 */
#include "notes/TextSearch.h"

#include "contacts/ContactOrder.h"
#include "contacts/ContactsCache.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "core/ImageButton.h"
#include "core/MessageBox.h"
#include "core/ToolButtons.h"
#include "frame/MainForm.h"
#include "notes/NoteScan.h"
#include "notes/NotesPane.h"
#include "notes/frmFind.h"
#include "notes/frmSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QListWidget>
#include <QSet>
#include <QSignalBlocker>
#include <QTextEdit>

namespace {

// These two entries always lead the company list, both after a search and after a restore.
const QString AnyCompany = QStringLiteral("~Any");
const QString NoCompany = QStringLiteral("~None");
// These serve as both the tag and the tooltip of the text-search button, so the button's tag tells
// which of the two commands it runs.
const QString SearchTag = QStringLiteral("Text Search");
const QString RestoreTag = QStringLiteral("Restore All Notes");
// The note list's colour in search mode: a hint that it does not list
// every note.
const QColor SearchListColour(255, 255, 192);
// How long the scan runs between two looks at the window's events.
constexpr int EventsEveryMs = 50;

// Shows the wait cursor for as long as it lives. Copying is deleted so that each set of the cursor
// is matched by exactly one restore.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

void setBase(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// ContactOrder::sorted answers indices into names rather than the names themselves. For example,
// names ["B", "A"] with indices {1, 0} give ["A", "B"].
QStringList sortedNames(const QStringList& names)
{
    QStringList out;
    out.reserve(names.size());
    for (int i : ContactOrder::sorted(names))
        out.append(names.at(i));
    return out;
}

} // namespace

TextSearch::TextSearch(MainForm& form, NotesPane& pane, CurrentContact& current)
    : m_form(form), m_pane(pane), m_current(current)
{
    // By default both windows are shown modally.
    showSearch = [](frmSearch& window) { window.exec(); };
    showFind = [](frmFind& window) { window.exec(); };
}

void TextSearch::attach()
{
    MainMenus& menus = m_form.menus();
    // Pending edits are saved first, and the search runs only when the contact list has rows.
    menus.connectItem(MenuItem::NotesSearch, this, [this] {
        m_pane.CheckEdits();
        if (m_form.controls().contList->count() > 0)
            textSearch();
    });
    menus.connectItem(MenuItem::NotesRestore, this, &TextSearch::RestoreAllRecords);
    menus.connectItem(MenuItem::EditorFind, this, &TextSearch::findReplace);
    // Button 13 is either command; its tag says which (the dispatch has
    // saved pending edits already).
    m_form.setToolCommand(Tool::TextSearch, [this] {
        const ImageButton* button = m_form.controls().image(Tool::TextSearch);
        if (button && button->property("tag").toString() == RestoreTag)
            RestoreAllRecords();
        else if (m_form.controls().contList->count() > 0)
            textSearch();
    });
    m_form.setToolCommand(Tool::FindReplace, [this] { findReplace(); });

    // With no active search every note matches. Otherwise a new matcher tests the RTF against the
    // stored text and options.
    m_pane.searchMatches = [this](const QByteArray& rtf) {
        return m_text.isEmpty() || NoteMatcher(m_text, m_options).inRtf(rtf);
    };
    m_pane.highlightSearch = [this] { highlight(); };
    // Starts in normal mode: Search visible, Restore hidden, the button tagged for search and the
    // note list white.
    setSearchMode(false);
}

void TextSearch::setSearchMode(bool on)
{
    MainMenus& menus = m_form.menus();
    menus.action(MenuItem::NotesSearch)->setVisible(!on);
    menus.action(MenuItem::NotesRestore)->setVisible(on);
    if (ImageButton* button = m_form.controls().image(Tool::TextSearch)) {
        button->setProperty("tag", on ? RestoreTag : SearchTag);
        button->setToolTip(on ? RestoreTag : SearchTag);
    }
    setBase(m_form.controls().entryList, on ? SearchListColour : QColor(Qt::white));
}

void TextSearch::highlight()
{
    if (m_text.isEmpty())
        return;
    QTextEdit* text = m_pane.recordText();
    // The search starts at position 0, so the first match in the note is selected. A null cursor
    // means no match, and the cursor is then left where it was.
    const QTextCursor match = NoteSearch::findIn(text->document(), m_text, 0, m_options);
    if (!match.isNull())
        text->setTextCursor(match);
}

// ------------------------------------------------------------ text search

void TextSearch::textSearch()
{
    if (!m_contacts)
        return;
    frmSearch window(&m_form);
    window.runSearch = [this](frmSearch& shown) { search(shown.text(), shown.options(), &shown); };
    window.adjustSize();
    window.move(m_form.frameGeometry().center() - window.rect().center());
    showSearch(window);
}

void TextSearch::search(const QString& text, SearchOptions options, frmSearch* window)
{
    if (!m_contacts || text.isEmpty())
        return;
    MainFormControls& c = m_form.controls();
    // A found contact's row points at its identity in the contacts pane's
    // list, which must therefore hold every contact.
    if (m_contacts->entryIdList().size() != qsizetype(m_contacts->allContacts().size()))
        m_contacts->chooseCompany(AnyCompany);
    // Maps each contact key to its row in entryIdList. Identities that fail to parse are skipped,
    // and a key seen twice keeps its earliest row.
    QHash<QString, int> rowOfKey;
    const QStringList& identities = m_contacts->entryIdList();
    for (int i = 0; i < identities.size(); ++i) {
        ContactIdentity parsed;
        if (ContactIdentity::parse(identities.at(i), parsed) &&
            !rowOfKey.contains(parsed.contactKey))
            rowOfKey.insert(parsed.contactKey, i);
    }

    setSearchMode(true);
    // The shown note may not match the search, so the note pane is emptied before the lists are
    // rebuilt.
    m_pane.clearNotes();
    QStringList companies;
    QSet<QString> companySeen;
    QStringList names;
    QList<int> rows;
    QSet<QString> nameSeen;
    {
        BusyCursor busy;
        c.companyList->clear();
        c.companyList->addItems({AnyCompany, NoCompany});
        {
            // Signals are blocked so that clearing the list does not select or show any contact
            // partway through the refill.
            const QSignalBlocker quiet(c.contList);
            c.contList->clear();
        }
        // The text and options are stored before any contact row exists. Once a row is selected,
        // the pane's searchMatches and highlight therefore already use this search.
        m_text = text;
        m_options = options;

        // The scan lets the window's events run now and then, so a large
        // notes file neither freezes the window nor hides its progress.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        int searched = 0;
        // Each call records the count, but the window is touched only every EventsEveryMs. For
        // example, calls at 10, 30 and 55 ms after the last look update the window only at 55 ms,
        // and then the timer restarts.
        const auto progress = [&](int count) {
            searched = count;
            if (sinceEvents.elapsed() < EventsEveryMs)
                return;
            if (window)
                window->showProgress(count);
            QApplication::processEvents();
            sinceEvents.restart();
        };
        const std::vector<NotesFile::Note> found =
            NoteScan::matching(m_pane.file(), NoteMatcher(text, options), progress);
        // The last progress call may have fallen inside the interval, so the final count is shown
        // here.
        if (window)
            window->showProgress(searched);
        for (const NotesFile::Note& note : found) {
            const NoteRecord& record = note.record;
            // Companies and names are each kept once, in the order of their first match, and an
            // empty company is not listed. rows runs parallel to names, so rows.at(i) belongs to
            // names.at(i).
            if (!record.company.isEmpty() && !companySeen.contains(record.company)) {
                companySeen.insert(record.company);
                companies.append(record.company);
            }
            if (!nameSeen.contains(record.fileAs)) {
                nameSeen.insert(record.fileAs);
                names.append(record.fileAs);
                // A note of a contact the cache no longer holds is listed
                // still; selecting it says the contact cannot be found.
                rows.append(rowOfKey.value(record.contactKey, -1));
            }
        }

        c.companyList->addItems(sortedNames(companies));
        const QSignalBlocker quiet(c.contList);
        // Rows go in sorted order, each carrying the contact's row in the contacts pane (or -1),
        // with the list's signals still blocked.
        for (int i : ContactOrder::sorted(names)) {
            auto* row = new QListWidgetItem(names.at(i));
            row->setData(Qt::UserRole, rows.at(i));
            c.contList->addItem(row);
        }
    }
    // This runs after the inner block has closed, so the wait cursor is gone and the contact
    // list's signals are live again.
    c.companyList->setCurrentIndex(0);

    // When nothing matched, the user is told, and RestoreAllRecords then brings back the full
    // lists and clears m_text.
    if (names.isEmpty()) {
        ShowMessageBox(false, false, false, true, QStringLiteral("TextSearch"),
                       QStringLiteral("Locating Search String"),
                       QStringLiteral("No occurrences of '") + text +
                           QStringLiteral("' were found."));
        m_pane.CheckEdits();
        RestoreAllRecords();
        return;
    }
    // Selecting the first contact lists its matching notes and shows the
    // first with the text highlighted.
    c.contList->setCurrentRow(0);
}

void TextSearch::resetCompanyList()
{
    // Refills the company list with the two fixed entries, then the sorted companies of every
    // cached contact, and selects AnyCompany.
    QComboBox* list = m_form.controls().companyList;
    list->clear();
    list->addItems({AnyCompany, NoCompany});
    if (m_contacts)
        list->addItems(sortedNames(ContactsCache::companiesOf(m_contacts->allContacts())));
    list->setCurrentIndex(0);
}

void TextSearch::RestoreAllRecords()
{
    // Edits are saved before the lists change. m_text is cleared before the lists are refilled, so
    // the notes listed again are not filtered.
    m_pane.CheckEdits();
    m_text.clear();
    MainFormControls& c = m_form.controls();
    {
        const QSignalBlocker quiet(c.contList);
        c.contList->clear();
    }
    m_pane.clearNotes();
    resetCompanyList();
    setSearchMode(false);
    // When contacts exist, chooseCompany refills the lists. When there are none, the current
    // contact is cleared and cleared() is emitted so that listeners can empty their views.
    if (m_contacts && !m_contacts->allContacts().empty()) {
        // The full lists again from the pane's copy of every cached
        // contact; the first contact is selected with all its notes.
        m_contacts->chooseCompany(AnyCompany);
        return;
    }
    m_current.clear();
    emit m_current.cleared();
}

// ------------------------------------------------------------ find/replace

void TextSearch::findReplace()
{
    QTextEdit* text = m_pane.recordText();
    // Find/replace opens only when the shown note holds some text.
    if (text->document()->toPlainText().isEmpty())
        return;
    frmFind window(text, &m_form);
    window.placeBeside(&m_form);
    showFind(window);
}
