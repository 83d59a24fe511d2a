#pragma once

#include "platform/outlook/AppointmentItem.h"

#include <QDateTime>
#include <memory>

namespace outlook {

class Folder;
class Item;
class PimStore;

// Shows items and folders to a person and prints items. The store library
// has no windows of its own: the program installs the presenter of its
// windows library at start, and until then Display and PrintOut fail.
class Presenter
{
public:
    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    virtual ~Presenter() = default;

    // Each returns at once; the windows stay open on their own.
    virtual void displayItem(const std::shared_ptr<Item>& item) = 0;
    // One occurrence of a repeating event, as a line of the calendar shows
    // it; a presenter without occurrence windows shows the series.
    virtual void displayOccurrence(const std::shared_ptr<AppointmentItem>& item,
                                   const QDateTime& start)
    {
        (void)start;
        displayItem(item);
    }
    virtual void displayFolder(Folder* folder) = 0;
    virtual void printOut(const std::shared_ptr<Item>& item) = 0;
    // The store is about to go away: every window showing its items closes
    // now (a window with unsaved changes asks whether to save them first).
    virtual void storeClosing(const PimStore& store) = 0;

    // The presenter in use, or nullptr when none is installed.
    static Presenter* installed();
    // Installs a presenter (not taking ownership); nullptr removes it.
    static void install(Presenter* presenter);
};

} // namespace outlook
