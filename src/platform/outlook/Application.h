#pragma once

#include "platform/outlook/Item.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace outlook {

class AppointmentItem;
class Folder;
class MailItem;
class PimStore;

// The object model's Application: the PIM store under one root folder, the
// making of new items, and the way to the windows that show them (through
// the installed Presenter and the InspectorRegistry, so that this library
// stays free of widgets).
class Application
{
public:
    // Nothing is read or created yet; the namespace makes the store's
    // default folders with PimStore::ensureDefaultStore().
    explicit Application(const QString& storeRoot);
    // Windows still showing items of the store close first.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // ~/.local/share/Kestrova/stores (XDG_DATA_HOME respected).
    static QString defaultStoreRoot();

    // The namespace: "MAPI" (in any case) is the only one there is; throws OutlookError otherwise.
    PimStore* getNamespace(const QString& type);

    // A new, unsaved item in the default folder of its kind: 3 task,
    // 1 appointment, 2 contact. Throws OutlookError for any other type and
    // when the default folder does not exist.
    std::shared_ptr<Item> createItem(int type);

    // A new, unsaved item with the content of the template file and a UID of
    // its own, in folder (the default folder of its kind when folder is
    // null). The kind comes from the content: a vCard, an iCalendar task,
    // event or journal entry, or an e-mail message. Throws OutlookError
    // naming the file when it is missing, unreadable or none of these.
    std::shared_ptr<Item> createItemFromTemplate(const QString& templatePath,
                                                 Folder* folder = nullptr);
    // The same for an e-mail template; also throws when the file holds
    // another kind of item.
    std::shared_ptr<MailItem> createMailFromTemplate(const QString& templatePath,
                                                     Folder* folder = nullptr);

    // ActiveInspector.CurrentItem: the item of the most recently activated
    // open item window; throws OutlookError when none is open.
    std::shared_ptr<Item> activeInspector() const;

    // Through the installed Presenter; each throws OutlookError("no display")
    // while none is installed. Display returns at once.
    void displayItem(const std::shared_ptr<Item>& item);
    // An occurrence of a repeating event (the series when start is invalid).
    void displayOccurrence(const std::shared_ptr<AppointmentItem>& item, const QDateTime& start);
    void displayFolder(Folder* folder);
    void printOut(const std::shared_ptr<Item>& item);

    // The folder new items of a kind go to: Contacts, Tasks, Calendar, Inbox
    // or Journal of "Personal Folders" (of the first store when there is no
    // such store). Throws OutlookError when it does not exist.
    Folder* defaultFolder(ItemKind kind);

private:
    std::unique_ptr<PimStore> m_store;
};

} // namespace outlook
