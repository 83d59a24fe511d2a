#pragma once

#include <QString>
#include <functional>

// What the main window's frame asks of the panes and subsystems at start-up
// and shutdown: each hook is one step with one subsystem answering it, or a
// question with a value. Events that several parts follow are the frame's
// signals instead. A hook nobody set does nothing, so the frame runs (and is
// tested) on its own.
struct MainFormHooks
{
    // Saves the shown note when it has unsaved changes.
    std::function<void()> checkEdits;
    // True when a note of the note list is selected.
    std::function<bool()> noteSelected;

    std::function<void()> openNotesFile;
    std::function<void()> closeNotesFile;
    std::function<void()> clearNoteAndSelectFirst;

    // Connects to the PIM store; false when the program must end at once.
    std::function<bool()> outlookSetUp;

    // Task status list filled and its seventh row chosen (loads the tasks).
    std::function<void()> loadTaskStatus;
    std::function<void()> refreshCalendar;
    std::function<QString()> tasksFolderPath;
    std::function<QString()> calendarFolderPath;

    // Contact lists reloaded from the cache, first contact selected.
    std::function<void()> reloadContactLists;
    std::function<void()> showContactDetails;
};

template <typename... Args> void callHook(const std::function<void(Args...)>& hook, Args... args)
{
    if (hook)
        hook(args...);
}
