/*
 * Carries out the object model's presenter requests with the program's windows. The display and
 * print calls pass straight to the window classes and ItemPrinter. storeClosing removes the
 * windows whose item or folder lies under a closing store's root path. installWindowsPresenter
 * registers one function-local static instance, so the pointer given to Presenter::install stays
 * valid until the program ends.
 */
#include "platform/outlook/windows/WindowsPresenter.h"

#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/windows/AppointmentWindow.h"
#include "platform/outlook/windows/FolderWindow.h"
#include "platform/outlook/windows/ItemPrinter.h"
#include "platform/outlook/windows/ItemWindow.h"

#include <QApplication>

namespace {

bool inStore(const outlook::Folder* folder, const outlook::PimStore& store)
{
    // No folder counts as outside every store.
    if (!folder)
        return false;
    const QString root = store.rootPath();
    const QString path = folder->path();
    // The added '/' keeps a sibling with a longer name out: with root "/pim", "/pim/Tasks" matches
    // but "/pim2" does not.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

void WindowsPresenter::displayItem(const std::shared_ptr<outlook::Item>& item)
{
    ItemWindow::display(item);
}

void WindowsPresenter::displayOccurrence(const std::shared_ptr<outlook::AppointmentItem>& item,
                                         const QDateTime& start)
{
    AppointmentWindow::displayOccurrence(item, start);
}

void WindowsPresenter::displayFolder(outlook::Folder* folder)
{
    FolderWindow::display(folder);
}

void WindowsPresenter::printOut(const std::shared_ptr<outlook::Item>& item)
{
    ItemPrinter::printOut(*item, QApplication::activeWindow());
}

void WindowsPresenter::storeClosing(const outlook::PimStore& store)
{
    // Items and folders point into the store: their windows cannot outlive it.
    const QList<ItemWindow*> items = ItemWindow::openWindows();
    // The window lists are taken once, before any window is deleted; an item window gets
    // closeNow() before its delete.
    for (ItemWindow* w : items) {
        if (!inStore(w->currentItem()->parent(), store))
            continue;
        w->closeNow();
        delete w;
    }
    const QList<FolderWindow*> folders = FolderWindow::openWindows();
    for (FolderWindow* w : folders)
        if (inStore(w->folder(), store))
            delete w;
}

void installWindowsPresenter()
{
    static WindowsPresenter presenter;
    outlook::Presenter::install(&presenter);
}
