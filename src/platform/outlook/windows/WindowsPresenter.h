#pragma once

#include "platform/outlook/Presenter.h"

// Shows items in item windows and folders in folder windows, and prints
// through ItemPrinter. The program installs it at start.
class WindowsPresenter final : public outlook::Presenter
{
public:
    void displayItem(const std::shared_ptr<outlook::Item>& item) override;
    void displayOccurrence(const std::shared_ptr<outlook::AppointmentItem>& item,
                           const QDateTime& start) override;
    void displayFolder(outlook::Folder* folder) override;
    void printOut(const std::shared_ptr<outlook::Item>& item) override;
    void storeClosing(const outlook::PimStore& store) override;
};

// Installs the windows as the object model's presenter (once; later calls change nothing).
void installWindowsPresenter();
