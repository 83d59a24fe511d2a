/*
 * Gives every item its ties to its folder: its path and entry ID, and saving, copying, reloading
 * and deleting, each passed on to the Folder. Without a folder, saving and copying throw, path, ID
 * and reload answer empty, and Delete does nothing.
 */
#include "platform/outlook/Item.h"

#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"

#include <QDir>

namespace outlook {

Item::Item(ItemKind kind, Folder* folder, const QString& uid)
    : m_kind(kind), m_folder(folder), m_uid(uid)
{}

Item::~Item() = default;

QString Item::filePath() const
{
    return m_fileName.isEmpty() || !m_folder ? QString()
                                             : QDir(m_folder->path()).filePath(m_fileName);
}

QString Item::entryId() const
{
    // The entry ID is the folder's prefix followed by the item key; it stays empty until a key is
    // set.
    return m_itemKey.isEmpty() || !m_folder ? QString() : m_folder->entryIdPrefix() + m_itemKey;
}

void Item::save(SaveMode mode)
{
    if (!m_folder)
        throw OutlookError(QStringLiteral("The item belongs to no folder."));
    m_folder->store(*this, mode == SaveMode::Overwrite);
}

std::shared_ptr<Item> Item::saveAsCopy()
{
    if (!m_folder)
        throw OutlookError(QStringLiteral("The item belongs to no folder."));
    return m_folder->storeCopy(*this);
}

std::shared_ptr<Item> Item::reloaded() const
{
    return m_folder && !m_itemKey.isEmpty() ? m_folder->findItem(m_itemKey) : nullptr;
}

void Item::Delete()
{
    if (m_folder)
        m_folder->remove(*this);
}

} // namespace outlook
