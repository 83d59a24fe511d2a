#pragma once

#include <QList>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's menu items; each is named "m" + its enumerator
// ("mContactsNew") as its objectName.
enum class MenuItem
{
    FilePrinterSetup,
    FilesTemplates,
    FilePreferences,
    FileSaveScreen,
    FileExit,
    FileSync,
    FileImport,
    FileExport,
    ContactsList,
    ContactsPop,
    ContactsNew,
    ContactsNewSame,
    ContactsPrint,
    ContactsDelete,
    ContactsReload,
    ContactsEmail,
    ContactsTask,
    ContactAppt,
    ContactListAll,
    ContactsAllTasks,
    ContactsListAllCal,
    ContactsEnvelope,
    ContactsLetter,
    ContactsToggle,
    ContactsRescan,
    NotesNew,
    NotesRename,
    NotesDelete,
    NotesCopyMove,
    NotesCutMove,
    NotesPasteMove,
    NotesExpand,
    NotesPrint,
    NotesLinked,
    NotesSearch,
    NotesRestore,
    NotesFromItem,
    NotesPasteBody,
    NotesAppend,
    NotesSend,
    CalendarList,
    CalendarPop,
    CalendarNew,
    CalendarPrint,
    CalendarDelete,
    CalendarRefresh,
    TasksList,
    TasksPop,
    TasksNew,
    TasksPrint,
    TasksDelete,
    TasksCompleted,
    TasksRefresh,
    ToolsTracker,
    EditorCut,
    EditorCopy,
    EditorPaste,
    EditorSelectAll,
    EditorColor,
    EditorFont,
    EditorDefaultFont,
    EditorSetDefaultFont,
    EditorSave,
    EditorDelete,
    EditorCancel,
    EditorFind,
    EditorSpell,
    HelpContents,
    HelpAbout,
    Count
};

// The eight top menus and the one submenu.
enum class Menu
{
    File,
    Contacts,
    Notes,
    Calendar,
    Tasks,
    Tools,
    Editor,
    Help,
    NotesMoving,
    Count
};

// The main window's eight top menus and their items, in order. Items start
// disabled; each subsystem enables the items it carries out when it connects
// them, so a command that is not there yet can never be chosen.
class MainMenus
{
public:
    void build(QMenuBar* bar, QWidget* owner);

    QAction* action(MenuItem item) const { return m_actions[size_t(item)]; }
    QMenu* menu(Menu menu) const { return m_menus[size_t(menu)]; }
    // By objectName, as tests and other windows find controls.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;
    const QList<QMenu*>& topMenus() const { return m_top; }

    // Enables the item and connects it to a handler.
    template <typename Receiver, typename Slot>
    void connectItem(MenuItem item, Receiver* receiver, Slot slot);

private:
    std::array<QAction*, size_t(MenuItem::Count)> m_actions{};
    std::array<QMenu*, size_t(Menu::Count)> m_menus{};
    QList<QMenu*> m_top;
};

#include <QAction>

template <typename Receiver, typename Slot>
void MainMenus::connectItem(MenuItem item, Receiver* receiver, Slot slot)
{
    QAction* entry = action(item);
    entry->setEnabled(true);
    QObject::connect(entry, &QAction::triggered, receiver, slot);
}
