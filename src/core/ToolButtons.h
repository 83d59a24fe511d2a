#pragma once

#include <QString>
#include <vector>

// The main window's picture buttons: which index sits in which strip, in
// which order, and what its tooltip says.
namespace ToolButtons {

QString tooltip(int index);

// Buttons of each strip, left to right.
const std::vector<int>& contactsStrip(); // in Picture1, before the exit button
const std::vector<int>& noteListStrip(); // ToolBar, over the note list
const std::vector<int>& noteTextStrip(); // Toolbar1, over the note text
const std::vector<int>& tasksStrip();    // ToolBar3
const std::vector<int>& calendarStrip(); // Picture6

// Commands that work on the selected note and do nothing without one.
bool needsNote(int index);

// The one command that must not save pending note edits first: it throws
// them away.
inline constexpr int CancelChanges = 40;
inline constexpr int Exit = 0;
inline constexpr int ListContactItems = 38;
inline constexpr int TextSearch = 13;
inline constexpr int Tracker = 32;
inline constexpr int LinkedFiles = 47;

QString listContactItemsTooltip(bool byContact);

} // namespace ToolButtons
