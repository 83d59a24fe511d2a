#pragma once

#include "platform/outlook/Presenter.h"

// Shows items in item windows and folders in folder windows, and prints
// through ItemPrinter. The program installs it at start.
class WindowsPresenter final : public Presenter
{
public:
    void displayItem(const std::shared_ptr<Item>& item) override;
    void displayFolder(Folder* folder) override;
    void printOut(const std::shared_ptr<Item>& item) override;
    void storeClosing(const PimStore& store) override;
};

// Installs the windows as the object model's presenter (once; later calls change nothing).
void installWindowsPresenter();
