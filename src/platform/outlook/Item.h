#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace outlook {

class Folder;

// Outlook's item type numbers, as CreateItem takes them.
enum class ItemKind
{
    Mail = 0,
    Appointment = 1,
    Contact = 2,
    Task = 3,
    Journal = 4
};

// One item of a folder, kept in a file of its own or beside others in one
// file. An item read from disk is a copy: changes reach the file with save(),
// which rewrites only the item's own lines. Items must not outlive their PimStore.
class Item : public std::enable_shared_from_this<Item>
{
public:
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    ItemKind kind() const { return m_kind; }
    Folder* parent() const { return m_folder; }
    QString uid() const { return m_uid; }
    QString fileName() const { return m_fileName; }
    QString filePath() const;
    // 120 hexadecimal characters; empty until the item has been saved.
    QString entryId() const;
    // The last 40 characters of entryId(): the same however the store or folder is named.
    QString itemKey() const { return m_itemKey; }

    virtual QString subject() const = 0;
    virtual void setSubject(const QString& subject) = 0;
    virtual QString body() const = 0;
    virtual void setBody(const QString& body) = 0;

    enum class SaveMode
    {
        // Refuses (OutlookError::Reason::ChangedElsewhere) when another
        // program changed the item in its file since it was read.
        CheckFirst,
        // Writes this version over the other program's.
        Overwrite
    };
    // Writes the item atomically into its folder; throws OutlookError when it cannot.
    void save(SaveMode mode = SaveMode::CheckFirst);
    // Saves this version as a new item (a fresh UID, a file of its own) beside
    // the one in the file, which stays as it is; answers the new item.
    std::shared_ptr<Item> saveAsCopy();
    // The item as its file holds it now, read again; nothing when it is gone.
    std::shared_ptr<Item> reloaded() const;
    // Removes the item from its file, and the file when it held nothing else;
    // throws OutlookError when it cannot.
    void Delete();

protected:
    Item(ItemKind kind, Folder* folder, const QString& uid);
    // The whole file as the item sees it (a calendar with its time zones).
    virtual QByteArray serialize() const = 0;
    // The item's own blocks, as they stand in a file shared with other items.
    virtual QByteArray partBytes() const { return serialize(); }
    virtual QString fileExtension() const = 0;
    int position() const { return m_position; }
    QByteArray digest() const { return m_digest; }

private:
    friend class Folder;
    ItemKind m_kind;
    Folder* m_folder;
    QString m_uid;
    QString m_fileName;
    int m_position = 0;  // which item of its file, from 0
    QByteArray m_digest; // of the item's own bytes as last read or written
    QString m_itemKey;
    QString m_uidKey; // the item key its UID gives, worked out once (the UID never changes)
};

} // namespace outlook
