#include "core/ToolButtons.h"

#include <QHash>

namespace ToolButtons {

QString tooltip(int index)
{
    static const QHash<int, QString> tips = {
        {0, QStringLiteral("Exit from Program")},
        {1, QStringLiteral("Return To Default Font Properties")},
        {2, QStringLiteral("Schedule a Calendar Event for Selected Contact")},
        {3, QStringLiteral("Print Contents of Selected Note")},
        {4, QStringLiteral("Cut Selected Text")},
        {5, QStringLiteral("Copy Selected Text")},
        {6, QStringLiteral("Paste")},
        {7, QStringLiteral("Delete Selected Text")},
        {8, QStringLiteral("Expand Note Contents into Full Screen Editor")},
        {9, QStringLiteral("Specify Font Properties")},
        {10, QStringLiteral("Toggle Bold")},
        {11, QStringLiteral("Toggle Italic")},
        {12, QStringLiteral("Toggle Underline")},
        {13, QStringLiteral("Text Search")},
        {14, QStringLiteral("Reload Contact List from KT Database")},
        {15, QStringLiteral("Send Note To Contact as eMail")},
        {16, QStringLiteral("Paste \"Body\" of Open Outlook* Item")},
        {17, QStringLiteral("Date & Time Stamp ")},
        {18, QStringLiteral("Display Outlook Contacts List")},
        {19, QStringLiteral("Create New Outlook* Contact")},
        {20, QStringLiteral("Delete Selected Note")},
        {21, QStringLiteral("Compose New eMail Message To Selected Contact")},
        {22, QStringLiteral("Produce Outlook Contact Printout")},
        {23, QStringLiteral("Produce Outlook Task Printout")},
        {24, QStringLiteral("Produce Outlook Calendar Event Printout")},
        {25, QStringLiteral("Popup Properties of Selected Task")},
        {26, QStringLiteral("Create New Note Entry Using Actively Open Outlook Item")},
        {27, QStringLiteral("Popup Properties of Selected Contact")},
        {28, QStringLiteral("Popup Properties of Selected Calendar Event")},
        {29, QStringLiteral("Display Outlook Inbox List")},
        {30, QStringLiteral("Append Selected Contents To Contact's Note Field")},
        {31, QStringLiteral("Manual Entry Of New Note")},
        {32, QStringLiteral("Activate Zorbel!")},
        {33, QStringLiteral("Spellcheck Using MS Word")},
        {34, QStringLiteral("Delete Selected Task")},
        {35, QStringLiteral("Find / Replace Within This Note")},
        {36, QStringLiteral("Copy Entire Note")},
        {37, QStringLiteral("Plan a Task Item for Selected Contact")},
        {38, QStringLiteral("List all Tasks Items and Calendar Events for Selected Contact")},
        {39, QStringLiteral("Print an Envelope for selected Contact")},
        {40, QStringLiteral("ReRead Record (Eliminate All Changes)")},
        {41, QStringLiteral("Delete Selected Contact")},
        {42, QStringLiteral("Display Outlook Journal List")},
        {43, QStringLiteral("Create New Outlook* Contact from Same Company")},
        {44, QStringLiteral("Font Colors")},
        {45, QStringLiteral("Print a Letter for selected Contact")},
        {46, QStringLiteral("Use Selected Note In Letter Facility")},
        {47, QStringLiteral("Linked Files")},
        {52, QStringLiteral("Create New Outlook* Task")},
        {54, QStringLiteral("Display Outlook Task List")},
        {56, QStringLiteral("Display Outlook Calendar Events List")},
        {57, QStringLiteral("Refresh Task List for Selected Status")},
        {58, QStringLiteral("Refresh Calander Event List For Today")},
        {59, QStringLiteral("Delete Selected Calendar Event")},
        {65, QStringLiteral("Create New Outlook* Calendar Event")},
    };
    return tips.value(index);
}

const std::vector<int>& contactsStrip()
{
    static const std::vector<int> order = {18, 27, 19, 43, 22, 41, 14, 21,
                                           37, 2,  38, 39, 45, 29, 42, 32};
    return order;
}

const std::vector<int>& noteListStrip()
{
    static const std::vector<int> order = {31, 26, 15, 16, 30, 13, 46, 3, 20, 47};
    return order;
}

const std::vector<int>& noteTextStrip()
{
    static const std::vector<int> order = {40, 17, 35, 33, 4, 36, 5, 6, 7, 1, 9, 44, 10, 11, 12, 8};
    return order;
}

const std::vector<int>& tasksStrip()
{
    static const std::vector<int> order = {54, 25, 52, 23, 34, 57};
    return order;
}

const std::vector<int>& calendarStrip()
{
    static const std::vector<int> order = {56, 28, 65, 24, 59, 58};
    return order;
}

bool needsNote(int index)
{
    switch (index) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 17:
    case 36:
    case 40:
    case 47:
        return true;
    default:
        return false;
    }
}

QString listContactItemsTooltip(bool byContact)
{
    return byContact
               ? QStringLiteral("List all Tasks Items and Calendar Events for Selected Contact")
               : QStringLiteral("List all Tasks Items and Calendar Events for Selected Company");
}

} // namespace ToolButtons
