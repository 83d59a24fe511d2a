/*
 * Holds the fixed data behind the tool buttons: a tooltip for each Tool, the ordered button lists
 * of five strips (contacts, note list, note text, tasks, calendar), and the set of tools that act
 * on a note. Each table is a function-local static. It is built once, with thread-safe
 * initialisation, on the first call, and is returned by reference, so callers may keep the
 * reference for the rest of the run. The five strips together hold 54 tools, each exactly once.
 * Every one of them has a tooltip, and the table's one extra entry is Exit, which is in no strip.
 */
#include "core/ToolButtons.h"

#include <QHash>

namespace ToolButtons {

QString tooltip(Tool tool)
{
    // The hash is keyed by the enum's int value, so it needs no hash function for Tool. The
    // ListContactItems text here is the same as listContactItemsTooltip(true).
    static const QHash<int, QString> tips = {
        {int(Tool::Exit), QStringLiteral("Exit from Program")},
        {int(Tool::DefaultFont), QStringLiteral("Return To Default Font Properties")},
        {int(Tool::ContactEvent), QStringLiteral("Schedule a Calendar Event for Selected Contact")},
        {int(Tool::PrintNote), QStringLiteral("Print Contents of Selected Note")},
        {int(Tool::Cut), QStringLiteral("Cut Selected Text")},
        {int(Tool::Copy), QStringLiteral("Copy Selected Text")},
        {int(Tool::Paste), QStringLiteral("Paste")},
        {int(Tool::DeleteText), QStringLiteral("Delete Selected Text")},
        {int(Tool::ExpandNote), QStringLiteral("Expand Note Contents into Full Screen Editor")},
        {int(Tool::FontProperties), QStringLiteral("Specify Font Properties")},
        {int(Tool::Bold), QStringLiteral("Toggle Bold")},
        {int(Tool::Italic), QStringLiteral("Toggle Italic")},
        {int(Tool::Underline), QStringLiteral("Toggle Underline")},
        {int(Tool::TextSearch), QStringLiteral("Text Search")},
        {int(Tool::ReloadContacts), QStringLiteral("Reload Contact List from KT Database")},
        {int(Tool::SendNote), QStringLiteral("Send Note To Contact as eMail")},
        {int(Tool::PasteItemBody), QStringLiteral("Paste \"Body\" of Open Outlook* Item")},
        {int(Tool::TimeStamp), QStringLiteral("Date & Time Stamp ")},
        {int(Tool::ContactsList), QStringLiteral("Display Outlook Contacts List")},
        {int(Tool::NewContact), QStringLiteral("Create New Outlook* Contact")},
        {int(Tool::DeleteNote), QStringLiteral("Delete Selected Note")},
        {int(Tool::EmailContact), QStringLiteral("Compose New eMail Message To Selected Contact")},
        {int(Tool::PrintContact), QStringLiteral("Produce Outlook Contact Printout")},
        {int(Tool::PrintTask), QStringLiteral("Produce Outlook Task Printout")},
        {int(Tool::PrintEvent), QStringLiteral("Produce Outlook Calendar Event Printout")},
        {int(Tool::TaskProperties), QStringLiteral("Popup Properties of Selected Task")},
        {int(Tool::NoteFromItem),
         QStringLiteral("Create New Note Entry Using Actively Open Outlook Item")},
        {int(Tool::ContactProperties), QStringLiteral("Popup Properties of Selected Contact")},
        {int(Tool::EventProperties), QStringLiteral("Popup Properties of Selected Calendar Event")},
        {int(Tool::InboxList), QStringLiteral("Display Outlook Inbox List")},
        {int(Tool::AppendToContactNote),
         QStringLiteral("Append Selected Contents To Contact's Note Field")},
        {int(Tool::NewNote), QStringLiteral("Manual Entry Of New Note")},
        {int(Tool::Tracker), QStringLiteral("Activate Zorbel!")},
        {int(Tool::SpellCheck), QStringLiteral("Spellcheck Using MS Word")},
        {int(Tool::DeleteTask), QStringLiteral("Delete Selected Task")},
        {int(Tool::FindReplace), QStringLiteral("Find / Replace Within This Note")},
        {int(Tool::CopyNote), QStringLiteral("Copy Entire Note")},
        {int(Tool::ContactTask), QStringLiteral("Plan a Task Item for Selected Contact")},
        {int(Tool::ListContactItems),
         QStringLiteral("List all Tasks Items and Calendar Events for Selected Contact")},
        {int(Tool::Envelope), QStringLiteral("Print an Envelope for selected Contact")},
        {int(Tool::CancelChanges), QStringLiteral("ReRead Record (Eliminate All Changes)")},
        {int(Tool::DeleteContact), QStringLiteral("Delete Selected Contact")},
        {int(Tool::JournalList), QStringLiteral("Display Outlook Journal List")},
        {int(Tool::NewContactSameCompany),
         QStringLiteral("Create New Outlook* Contact from Same Company")},
        {int(Tool::FontColour), QStringLiteral("Font Colors")},
        {int(Tool::Letter), QStringLiteral("Print a Letter for selected Contact")},
        {int(Tool::NoteInLetter), QStringLiteral("Use Selected Note In Letter Facility")},
        {int(Tool::LinkedFiles), QStringLiteral("Linked Files")},
        {int(Tool::NewTask), QStringLiteral("Create New Outlook* Task")},
        {int(Tool::TaskList), QStringLiteral("Display Outlook Task List")},
        {int(Tool::EventList), QStringLiteral("Display Outlook Calendar Events List")},
        {int(Tool::RefreshTasks), QStringLiteral("Refresh Task List for Selected Status")},
        {int(Tool::RefreshEvents), QStringLiteral("Refresh Calander Event List For Today")},
        {int(Tool::DeleteEvent), QStringLiteral("Delete Selected Calendar Event")},
        {int(Tool::NewEvent), QStringLiteral("Create New Outlook* Calendar Event")},
    };
    // value returns an empty QString for a tool that is not in the table, and it inserts nothing,
    // so the static table never changes after it is built.
    return tips.value(int(tool));
}

const std::vector<Tool>& contactsStrip()
{
    // Contacts strip: 16 buttons in the order shown. It ends with the inbox, journal and Tracker
    // buttons, which do not act on the selected contact.
    static const std::vector<Tool> order = {Tool::ContactsList,     Tool::ContactProperties,
                                            Tool::NewContact,       Tool::NewContactSameCompany,
                                            Tool::PrintContact,     Tool::DeleteContact,
                                            Tool::ReloadContacts,   Tool::EmailContact,
                                            Tool::ContactTask,      Tool::ContactEvent,
                                            Tool::ListContactItems, Tool::Envelope,
                                            Tool::Letter,           Tool::InboxList,
                                            Tool::JournalList,      Tool::Tracker};
    return order;
}

const std::vector<Tool>& noteListStrip()
{
    // Note-list strip: 10 buttons. PrintNote and LinkedFiles are the only tools from this strip
    // for which needsNote answers true.
    static const std::vector<Tool> order = {
        Tool::NewNote,       Tool::NoteFromItem,        Tool::SendNote,
        Tool::PasteItemBody, Tool::AppendToContactNote, Tool::TextSearch,
        Tool::NoteInLetter,  Tool::PrintNote,           Tool::DeleteNote,
        Tool::LinkedFiles};
    return order;
}

const std::vector<Tool>& noteTextStrip()
{
    // Note-text strip: 16 buttons. Every tool here except FindReplace, SpellCheck and FontColour
    // is one for which needsNote answers true.
    static const std::vector<Tool> order = {
        Tool::CancelChanges, Tool::TimeStamp,   Tool::FindReplace,    Tool::SpellCheck,
        Tool::Cut,           Tool::CopyNote,    Tool::Copy,           Tool::Paste,
        Tool::DeleteText,    Tool::DefaultFont, Tool::FontProperties, Tool::FontColour,
        Tool::Bold,          Tool::Italic,      Tool::Underline,      Tool::ExpandNote};
    return order;
}

const std::vector<Tool>& tasksStrip()
{
    // Tasks strip: 6 buttons. None of them is one for which needsNote answers true.
    static const std::vector<Tool> order = {Tool::TaskList,   Tool::TaskProperties,
                                            Tool::NewTask,    Tool::PrintTask,
                                            Tool::DeleteTask, Tool::RefreshTasks};
    return order;
}

const std::vector<Tool>& calendarStrip()
{
    // Calendar strip: 6 buttons, in the same pattern as the tasks strip: list, properties, new,
    // print, delete, refresh.
    static const std::vector<Tool> order = {Tool::EventList,   Tool::EventProperties,
                                            Tool::NewEvent,    Tool::PrintEvent,
                                            Tool::DeleteEvent, Tool::RefreshEvents};
    return order;
}

// Answers true for 15 tools: 13 from the note-text strip, plus PrintNote and LinkedFiles from the
// note-list strip. Copy and CopyNote are both listed, while DeleteNote, SendNote and NoteInLetter
// are not.
bool needsNote(Tool tool)
{
    switch (tool) {
    case Tool::DefaultFont:
    case Tool::PrintNote:
    case Tool::Cut:
    case Tool::Copy:
    case Tool::Paste:
    case Tool::DeleteText:
    case Tool::ExpandNote:
    case Tool::FontProperties:
    case Tool::Bold:
    case Tool::Italic:
    case Tool::Underline:
    case Tool::TimeStamp:
    case Tool::CopyNote:
    case Tool::CancelChanges:
    case Tool::LinkedFiles:
        return true;
    // Any tool not listed above gets false, so a new tool that needs a note must be added to the
    // case list.
    default:
        return false;
    }
}

QString listContactItemsTooltip(bool byContact)
{
    // The byContact = true text is the one tooltip() gives for ListContactItems; false gives the
    // company wording, which appears only here.
    return byContact
               ? QStringLiteral("List all Tasks Items and Calendar Events for Selected Contact")
               : QStringLiteral("List all Tasks Items and Calendar Events for Selected Company");
}

} // namespace ToolButtons
