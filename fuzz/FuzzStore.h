#pragma once

#include <QString>
#include <memory>

namespace outlook {
class Folder;
class Item;
class PimStore;
} // namespace outlook

namespace fuzz {

// A store with the default folders, made once per process in the scratch
// folder, for the readers that read items into a folder.
outlook::PimStore& store();
// A folder of the default store: "Contacts", "Calendar", "Inbox"...
outlook::Folder* folder(const QString& name);

// Puts input into folderName as a file called fileName, as an exported
// address book or calendar arrives, and checks what the store makes of a
// file holding many items: every item has its own key, and editing or
// deleting one leaves the bytes of all the others as they were. The file is
// gone afterwards.
void checkSharedFile(const QByteArray& input, const QString& folderName, const QString& fileName);

// Deletes an item's file when an input is done with it, however it ended,
// so that the folders stay empty from one input to the next.
class Cleanup
{
public:
    explicit Cleanup(std::shared_ptr<outlook::Item> item) : m_item(std::move(item)) {}
    ~Cleanup();
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

private:
    std::shared_ptr<outlook::Item> m_item;
};

} // namespace fuzz
