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

// One item of a folder, kept in one file. An item read from disk is a copy:
// changes reach the file with save(). Items must not outlive their PimStore.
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

    // Writes the item atomically into its folder; throws OutlookError when it cannot.
    void save();
    // Removes the item's file; throws OutlookError when it cannot.
    void Delete();

protected:
    Item(ItemKind kind, Folder* folder, const QString& uid);
    virtual QByteArray serialize() const = 0;
    virtual QString fileExtension() const = 0;

private:
    friend class Folder;
    ItemKind m_kind;
    Folder* m_folder;
    QString m_uid;
    QString m_fileName;
    QString m_itemKey;
    QString m_uidKey; // the item key its UID gives, worked out once (the UID never changes)
};

} // namespace outlook
