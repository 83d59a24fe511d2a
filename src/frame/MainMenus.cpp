#include "frame/MainMenus.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Item
{
    const char* name; // objectName; empty for a separator
    const char* caption;
    const char* shortcut = nullptr;
    const char* submenu = nullptr; // items between submenu markers go into it
};

struct TopMenu
{
    const char* name;
    const char* caption;
    std::vector<Item> items;
};

constexpr char Separator[] = "";
constexpr char SubmenuEnd[] = "<end>";

const std::vector<TopMenu>& layout()
{
    static const std::vector<TopMenu> menus = {
        {"mFile",
         "&File",
         {
             {"mFilePrinterSetup", "Printer Set&up"},
             {"mFilesTemplates", "Choose eMail Template"},
             {"mFilePreferences", "Set User P&referrences"},
             {"mFileSaveScreen", "&Save Screen Size && Location"},
             {Separator, ""},
             {"mFileExit", "E&xit"},
         }},
        {"mContacts",
         "&Contacts",
         {
             {"mContactsList", "Popup Complete Contacts &List"},
             {"mContactsPop", "Popup Selected Contact's &Properties Form"},
             {"mContactsNew", "Create A New Co&ntact"},
             {"mContactsNewSame", "Create A New Contact from &Same Company"},
             {Separator, ""},
             {"mContactsPrint", "Produce Outlook Contact &Printout"},
             {"mContactsDelete", "&Delete Selected Contact"},
             {"mContactsReload", "&Reload Contact List from KT Database"},
             {Separator, ""},
             {"mContactsEmail", "Send e&Mail To Selected Contact"},
             {"mContactsTask", "Plan a &Task Item for Selected Contact"},
             {"mContactsEvent", "Schedule a &Calendar Event for Selected Contact"},
             {Separator, ""},
             {"mContactsListAll",
              "List &All Task Items (AND) Calendar Events for Selected Contact"},
             {Separator, ""},
             {"mContactsListTasks", "List All Task &Items for Selected Contact"},
             {"mContactsListEvents", "List All Calendar &Events for Selected Contact"},
             {Separator, ""},
             {"mContactsEnvelope", "Print An En&velope for Selected Contact"},
             {"mContactsLetter", "Print A Let&ter for Selected Contact"},
             {Separator, ""},
             {"mContactsToggle", "&Toggle to 'Secondary' Contacts Folder", "Ctrl+T"},
             {Separator, ""},
             {"mContactsRescan", "Reload Contact List from &Outlook Folder"},
         }},
        {"mNotes",
         "&Notes",
         {
             {"mNotesNew", "Create A &New Note"},
             {"mNotesRename", "&Rename Selected Note", "F2"},
             {"mNotesDelete", "&Delete Selected Note"},
             {"mNotesMoving", "&Moving Notes", nullptr, "mNotesMoving"},
             {"mNotesCopyMove", "&Copy Note for Movement"},
             {"mNotesCutMove", "C&ut Note for Movement"},
             {"mNotesPasteMove", "&Paste Note"},
             {SubmenuEnd, ""},
             {Separator, ""},
             {"mNotesExpand", "Expand Note For Full &View"},
             {"mNotesPrint", "&Print Contents of Selected Note"},
             {"mNotesLinked", "Lin&ked Files"},
             {Separator, ""},
             {"mNotesSearch", "Te&xt Search"},
             {"mNotesRestore", "&Restore All Notes"},
             {Separator, ""},
             {"mNotesFromItem", "&Create New Note Entry Using Actively Open Outlook Item"},
             {"mNotesPasteBody",
              "&Paste \"Body\" of Actively Open Outlook Item Into Note Contents"},
             {"mNotesAppend", "&Append Selected Contents To Contact's Note Field"},
             {"mNotesSend", "&Send Note Contents To Selected Contact as eMail"},
         }},
        {"mCalendar",
         "Ca&lendar",
         {
             {"mCalendarList", "Popup Complete Calendar Events &List"},
             {"mCalendarPop", "Popup Selected Event's &Properties Form"},
             {"mCalendarNew", "Create A New E&vent"},
             {Separator, ""},
             {"mCalendarPrint", "Produce Outlook Calendar Event &Printout"},
             {"mCalendarDelete", "&Delete Selected Event"},
             {Separator, ""},
             {"mCalendarRefresh", "&Refresh Calendar Event List For Today"},
         }},
        {"mTasks",
         "Tas&ks",
         {
             {"mTasksList", "Popup Complete Tasks &List"},
             {"mTasksPop", "Popup Selected Task's &Properties Form"},
             {"mTasksNew", "Create A New Tas&k"},
             {Separator, ""},
             {"mTasksPrint", "Produce Outlook Task &Printout"},
             {"mTasksDelete", "&Delete Selected Task"},
             {"mTasksCompleted", "&Mark Selected Task Completed"},
             {Separator, ""},
             {"mTasksRefresh", "&Refresh Task List for Selected Status"},
         }},
        {"mTools",
         "&Tools",
         {
             {"mToolsTracker", "Zorbel!"},
         }},
        {"mEditor",
         "&Editor",
         {
             {"mEditorCut", "C&ut"},
             {"mEditorCopy", "&Copy"},
             {"mEditorPaste", "&Paste"},
             {"mEditorSelectAll", "Select &All"},
             {"mEditorColor", "Set Font C&olor For Selection", "Ctrl+W"},
             {"mEditorFont", "Set Fo&nt Properties For Selection"},
             {"mEditorDefaultFont", "&Return To Default Font Properties", "Ctrl+R"},
             {"mEditorSetDefaultFont", "S&et Default Font Properties"},
             {"mEditorSave", "Save Your Edits &Immediately", "Ctrl+S"},
             {"mEditorDelete", "&Delete Selection"},
             {"mEditorCancel", "Cancel Changes Since &Last Save"},
             {"mEditorFind", "&Find/Replace Within This Note"},
             {"mEditorSpell", "Spell C&heck Using MS Word"},
         }},
        {"mHelp",
         "&Help",
         {
             {"mHelpContents", "&Contents"},
             {"mHelpAbout", "&About"},
         }},
    };
    return menus;
}

} // namespace

void MainMenus::build(QMenuBar* bar, QWidget* owner)
{
    for (const TopMenu& top : layout()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        m_menus.insert(menu->objectName(), menu);
        m_top.append(menu);
        QMenu* target = menu;
        for (const Item& item : top.items) {
            const QString name = QString::fromLatin1(item.name);
            if (name.isEmpty()) {
                target->addSeparator();
                continue;
            }
            if (name == QLatin1String(SubmenuEnd)) {
                target = menu;
                continue;
            }
            if (item.submenu) {
                target = menu->addMenu(QString::fromUtf8(item.caption));
                target->setObjectName(name);
                m_menus.insert(name, target);
                continue;
            }
            auto* action = new QAction(QString::fromUtf8(item.caption), owner);
            action->setObjectName(name);
            if (item.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            action->setEnabled(false);
            target->addAction(action);
            m_actions.insert(name, action);
        }
    }
}

QAction* MainMenus::action(const QString& objectName) const
{
    return m_actions.value(objectName);
}

QMenu* MainMenus::menu(const QString& objectName) const
{
    return m_menus.value(objectName);
}
