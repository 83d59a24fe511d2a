/*
 * Builds the main window's menu bar from one static table of top menus, each holding item rows,
 * separator rows and a submenu that is opened by one row and closed by an end-marker row. build
 * walks the table, creates a QMenu for each top menu and submenu and a disabled QAction for each
 * item, and files them in arrays indexed by the Menu and MenuItem enumerators, so lookup by
 * enumerator is a plain index. After the walk it stops the program if any enumerator has no entry.
 * Lookup by objectName scans the same arrays.
 */
#include "frame/MainMenus.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row of a top menu. The row is an action, a separator, a submenu opener or a submenu end
// marker, depending on its name and submenu fields.
struct Item
{
    const char* name; // objectName; empty for a separator
    // Rows that create no action keep Count, which is not a valid index into the action array.
    MenuItem id = MenuItem::Count;
    const char* caption;
    const char* shortcut = nullptr;
    // A row with a submenu value creates no action; the rows after it go into the submenu until
    // the SubmenuEnd row.
    Menu submenu = Menu::Count; // items up to the submenu end marker go into it
};

// One top menu: its objectName, its slot in the menu array, its caption with an & mnemonic, and
// its rows in display order.
struct TopMenu
{
    const char* name;
    Menu id;
    const char* caption;
    std::vector<Item> items;
};

constexpr char Separator[] = "";
// A name that never starts with "m", so it cannot collide with a real item's objectName.
constexpr char SubmenuEnd[] = "<end>";

// The table is built once, on the first call, and kept for later calls; the vector's order is the
// bar's order and each items list is its menu's order.
const std::vector<TopMenu>& layout()
{
    // Each shortcut string is parsed by QKeySequence in build. A doubled && in a caption shows as
    // a literal ampersand rather than a mnemonic.
    static const std::vector<TopMenu> menus = {
        {"mFile",
         Menu::File,
         "&File",
         {
             {"mFilePrinterSetup", MenuItem::FilePrinterSetup, "Printer Set&up"},
             {"mFilesTemplates", MenuItem::FilesTemplates, "Choose eMail Template"},
             {"mFilePreferences", MenuItem::FilePreferences, "Set User P&referrences"},
             {"mFileSaveScreen", MenuItem::FileSaveScreen, "&Save Screen Size && Location"},
             {Separator, MenuItem::Count, ""},
             {"mFileExit", MenuItem::FileExit, "E&xit"},
             // The program's own additions come after the classic items.
             {Separator, MenuItem::Count, ""},
             {"mFileSync", MenuItem::FileSync, "S&ynchronise", "Ctrl+Shift+Y"},
             {"mFileImport", MenuItem::FileImport, "&Import...", "Ctrl+Shift+I"},
             {"mFileExport", MenuItem::FileExport, "Ex&port...", "Ctrl+Shift+E"},
         }},
        {"mContacts",
         Menu::Contacts,
         "&Contacts",
         {
             {"mContactsList", MenuItem::ContactsList, "Popup Complete Contacts &List"},
             {"mContactsPop", MenuItem::ContactsPop, "Popup Selected Contact's &Properties Form"},
             {"mContactsNew", MenuItem::ContactsNew, "Create A New Co&ntact"},
             {"mContactsNewSame", MenuItem::ContactsNewSame,
              "Create A New Contact from &Same Company"},
             {Separator, MenuItem::Count, ""},
             {"mContactsPrint", MenuItem::ContactsPrint, "Produce Outlook Contact &Printout"},
             {"mContactsDelete", MenuItem::ContactsDelete, "&Delete Selected Contact"},
             {"mContactsReload", MenuItem::ContactsReload, "&Reload Contact List from KT Database"},
             {Separator, MenuItem::Count, ""},
             {"mContactsEmail", MenuItem::ContactsEmail, "Send e&Mail To Selected Contact"},
             {"mContactsTask", MenuItem::ContactsTask, "Plan a &Task Item for Selected Contact"},
             {"mContactAppt", MenuItem::ContactAppt,
              "Schedule a &Calendar Event for Selected Contact"},
             {Separator, MenuItem::Count, ""},
             {"mContactListAll", MenuItem::ContactListAll,
              "List &All Task Items (AND) Calendar Events for Selected Contact"},
             {Separator, MenuItem::Count, ""},
             {"mContactsAllTasks", MenuItem::ContactsAllTasks,
              "List All Task &Items for Selected Contact"},
             {"mContactsListAllCal", MenuItem::ContactsListAllCal,
              "List All Calendar &Events for Selected Contact"},
             {Separator, MenuItem::Count, ""},
             {"mContactsEnvelope", MenuItem::ContactsEnvelope,
              "Print An En&velope for Selected Contact"},
             {"mContactsLetter", MenuItem::ContactsLetter, "Print A Let&ter for Selected Contact"},
             {Separator, MenuItem::Count, ""},
             {"mContactsToggle", MenuItem::ContactsToggle, "&Toggle to 'Secondary' Contacts Folder",
              "Ctrl+T"},
             {Separator, MenuItem::Count, ""},
             {"mContactsRescan", MenuItem::ContactsRescan,
              "Reload Contact List from &Outlook Folder"},
         }},
        {"mNotes",
         Menu::Notes,
         "&Notes",
         {
             {"mNotesNew", MenuItem::NotesNew, "Create A &New Note"},
             {"mNotesRename", MenuItem::NotesRename, "&Rename Selected Note", "F2"},
             {"mNotesDelete", MenuItem::NotesDelete, "&Delete Selected Note"},
             {"mNotesMoving", MenuItem::Count, "&Moving Notes", nullptr, Menu::NotesMoving},
             {"mNotesCopyMove", MenuItem::NotesCopyMove, "&Copy Note for Movement"},
             {"mNotesCutMove", MenuItem::NotesCutMove, "C&ut Note for Movement"},
             {"mNotesPasteMove", MenuItem::NotesPasteMove, "&Paste Note"},
             {SubmenuEnd, MenuItem::Count, ""},
             {Separator, MenuItem::Count, ""},
             {"mNotesExpand", MenuItem::NotesExpand, "Expand Note For Full &View"},
             {"mNotesPrint", MenuItem::NotesPrint, "&Print Contents of Selected Note"},
             {"mNotesLinked", MenuItem::NotesLinked, "Lin&ked Files"},
             {Separator, MenuItem::Count, ""},
             {"mNotesSearch", MenuItem::NotesSearch, "Te&xt Search"},
             {"mNotesRestore", MenuItem::NotesRestore, "&Restore All Notes"},
             {Separator, MenuItem::Count, ""},
             {"mNotesFromItem", MenuItem::NotesFromItem,
              "&Create New Note Entry Using Actively Open Outlook Item"},
             {"mNotesPasteBody", MenuItem::NotesPasteBody,
              "&Paste \"Body\" of Actively Open Outlook Item Into Note Contents"},
             {"mNotesAppend", MenuItem::NotesAppend,
              "&Append Selected Contents To Contact's Note Field"},
             {"mNotesSend", MenuItem::NotesSend,
              "&Send Note Contents To Selected Contact as eMail"},
         }},
        {"mCalendar",
         Menu::Calendar,
         "Ca&lendar",
         {
             {"mCalendarList", MenuItem::CalendarList, "Popup Complete Calendar Events &List"},
             {"mCalendarPop", MenuItem::CalendarPop, "Popup Selected Event's &Properties Form"},
             {"mCalendarNew", MenuItem::CalendarNew, "Create A New E&vent"},
             {Separator, MenuItem::Count, ""},
             {"mCalendarPrint", MenuItem::CalendarPrint,
              "Produce Outlook Calendar Event &Printout"},
             {"mCalendarDelete", MenuItem::CalendarDelete, "&Delete Selected Event"},
             {Separator, MenuItem::Count, ""},
             {"mCalendarRefresh", MenuItem::CalendarRefresh,
              "&Refresh Calendar Event List For Today"},
         }},
        {"mTasks",
         Menu::Tasks,
         "Tas&ks",
         {
             {"mTasksList", MenuItem::TasksList, "Popup Complete Tasks &List"},
             {"mTasksPop", MenuItem::TasksPop, "Popup Selected Task's &Properties Form"},
             {"mTasksNew", MenuItem::TasksNew, "Create A New Tas&k"},
             {Separator, MenuItem::Count, ""},
             {"mTasksPrint", MenuItem::TasksPrint, "Produce Outlook Task &Printout"},
             {"mTasksDelete", MenuItem::TasksDelete, "&Delete Selected Task"},
             {"mTasksCompleted", MenuItem::TasksCompleted, "&Mark Selected Task Completed"},
             {Separator, MenuItem::Count, ""},
             {"mTasksRefresh", MenuItem::TasksRefresh, "&Refresh Task List for Selected Status"},
         }},
        {"mTools",
         Menu::Tools,
         "&Tools",
         {
             {"mToolsTracker", MenuItem::ToolsTracker, "Zorbel!"},
         }},
        {"mEditor",
         Menu::Editor,
         "&Editor",
         {
             {"mEditorCut", MenuItem::EditorCut, "C&ut"},
             {"mEditorCopy", MenuItem::EditorCopy, "&Copy"},
             {"mEditorPaste", MenuItem::EditorPaste, "&Paste"},
             {"mEditorSelectAll", MenuItem::EditorSelectAll, "Select &All"},
             {"mEditorColor", MenuItem::EditorColor, "Set Font C&olor For Selection", "Ctrl+W"},
             {"mEditorFont", MenuItem::EditorFont, "Set Fo&nt Properties For Selection"},
             {"mEditorDefaultFont", MenuItem::EditorDefaultFont,
              "&Return To Default Font Properties", "Ctrl+R"},
             {"mEditorSetDefaultFont", MenuItem::EditorSetDefaultFont,
              "S&et Default Font Properties"},
             {"mEditorSave", MenuItem::EditorSave, "Save Your Edits &Immediately", "Ctrl+S"},
             {"mEditorDelete", MenuItem::EditorDelete, "&Delete Selection"},
             {"mEditorCancel", MenuItem::EditorCancel, "Cancel Changes Since &Last Save"},
             {"mEditorFind", MenuItem::EditorFind, "&Find/Replace Within This Note"},
             {"mEditorSpell", MenuItem::EditorSpell, "Spell C&heck Using MS Word"},
         }},
        {"mHelp",
         Menu::Help,
         "&Help",
         {
             {"mHelpContents", MenuItem::HelpContents, "&Contents"},
             {"mHelpAbout", MenuItem::HelpAbout, "&About"},
         }},
    };
    return menus;
}

} // namespace

void MainMenus::build(QMenuBar* bar, QWidget* owner)
{
    // Top menus are added to the bar in table order, which is also the order topMenus() reports.
    for (const TopMenu& top : layout()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        m_menus[size_t(top.id)] = menu;
        // m_top holds only top-level menus; the submenu goes into m_menus but not here.
        m_top.append(menu);
        // target is where the next rows go. It switches to a submenu at its opening row and back
        // to the top menu at the end marker.
        QMenu* target = menu;
        for (const Item& item : top.items) {
            const QString name = QString::fromLatin1(item.name);
            if (name.isEmpty()) {
                target->addSeparator();
                continue;
            }
            // Closing a submenu only returns to the top menu, so a submenu opened while another is
            // open is still attached to the top menu, not nested inside the first.
            if (name == QLatin1String(SubmenuEnd)) {
                target = menu;
                continue;
            }
            // The opener row fills its Menu slot but leaves every action slot untouched.
            if (item.submenu != Menu::Count) {
                target = menu->addMenu(QString::fromUtf8(item.caption));
                target->setObjectName(name);
                m_menus[size_t(item.submenu)] = target;
                continue;
            }
            // The action is parented to owner, not to the menu, so it lives as long as owner does.
            auto* action = new QAction(QString::fromUtf8(item.caption), owner);
            action->setObjectName(name);
            if (item.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                // WindowShortcut makes the key work anywhere in the window, without the menu
                // having to be open.
                action->setShortcutContext(Qt::WindowShortcut);
            }
            // Items stay disabled until connectItem enables them along with their handler.
            action->setEnabled(false);
            target->addAction(action);
            // Indexed by the row's enumerator; if two rows shared an id, the later row would
            // replace the earlier one in the array.
            m_actions[size_t(item.id)] = action;
        }
    }
    // Every name of the two enumerations has its place in the layout, so
    // action() and menu() never answer null.
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_actions[i])
            qFatal("menu item %d is missing from the menu layout", int(i));
    // The same check for menus, which covers NotesMoving, the only Menu filled from a submenu row
    // rather than a top menu.
    for (size_t i = 0; i < m_menus.size(); ++i)
        if (!m_menus[i])
            qFatal("menu %d is missing from the menu layout", int(i));
}

// A linear scan in enumerator order that returns the first action with that objectName, or null
// when none matches.
QAction* MainMenus::action(const QString& objectName) const
{
    for (QAction* action : m_actions)
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

// Finds top menus and the submenu alike, since both are stored in m_menus.
QMenu* MainMenus::menu(const QString& objectName) const
{
    for (QMenu* menu : m_menus)
        if (menu->objectName() == objectName)
            return menu;
    return nullptr;
}
