#pragma once

#include <QString>
#include <vector>

// The main window's picture buttons, named; each value is the button's index
// in the tool button array, which also picks its picture.
enum class Tool : int
{
    Exit = 0,
    DefaultFont = 1,
    ContactEvent = 2,
    PrintNote = 3,
    Cut = 4,
    Copy = 5,
    Paste = 6,
    DeleteText = 7,
    ExpandNote = 8,
    FontProperties = 9,
    Bold = 10,
    Italic = 11,
    Underline = 12,
    TextSearch = 13,
    ReloadContacts = 14,
    SendNote = 15,
    PasteItemBody = 16,
    TimeStamp = 17,
    ContactsList = 18,
    NewContact = 19,
    DeleteNote = 20,
    EmailContact = 21,
    PrintContact = 22,
    PrintTask = 23,
    PrintEvent = 24,
    TaskProperties = 25,
    NoteFromItem = 26,
    ContactProperties = 27,
    EventProperties = 28,
    InboxList = 29,
    AppendToContactNote = 30,
    NewNote = 31,
    Tracker = 32,
    SpellCheck = 33,
    DeleteTask = 34,
    FindReplace = 35,
    CopyNote = 36,
    ContactTask = 37,
    ListContactItems = 38,
    Envelope = 39,
    CancelChanges = 40,
    DeleteContact = 41,
    JournalList = 42,
    NewContactSameCompany = 43,
    FontColour = 44,
    Letter = 45,
    NoteInLetter = 46,
    LinkedFiles = 47,
    NewTask = 52,
    TaskList = 54,
    EventList = 56,
    RefreshTasks = 57,
    RefreshEvents = 58,
    DeleteEvent = 59,
    NewEvent = 65,
};

// Which button sits in which strip, in which order, and what its tooltip
// says.
namespace ToolButtons {

QString tooltip(Tool tool);

// Buttons of each strip, left to right.
const std::vector<Tool>& contactsStrip(); // in Picture1, before the exit button
const std::vector<Tool>& noteListStrip(); // ToolBar, over the note list
const std::vector<Tool>& noteTextStrip(); // Toolbar1, over the note text
const std::vector<Tool>& tasksStrip();    // ToolBar3
const std::vector<Tool>& calendarStrip(); // Picture6

// Commands that work on the selected note and do nothing without one.
bool needsNote(Tool tool);

QString listContactItemsTooltip(bool byContact);

} // namespace ToolButtons
