/*
 * Finds a folder from a settings path: the first part names a store's top folder, and each later
 * part names a sub-folder of the one before.
 */
#include "session/StoreRoot.h"

#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

outlook::Folder* folderFromPath(outlook::PimStore& store, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // "Contacts" splits into one part and is refused.
    if (parts.size() < 2)
        throw outlook::OutlookError(
            QStringLiteral("the path names no folder; give the store and the "
                           "folder, as in \"Personal Folders/Contacts\""));
    outlook::Folder* folder = store.folders(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        folder = folder->folders(parts.at(i));
    return folder;
}
