#include "platform/outlook/demo/DemoFill.h"

#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace demo {

namespace {

const QString storeName = QStringLiteral("Personal Folders");

// The folder's directory, found through the store as the program finds it
// (names in any case), and made where the store lacks it.
QString folderDirectory(const QString& root, const QString& name)
{
    outlook::PimStore pim(root);
    outlook::Folder* store = nullptr;
    try {
        store = pim.folders(storeName);
    } catch (const outlook::OutlookError&) {
    }
    if (store)
        if (outlook::Folder* folder = store->findFolder(name))
            return folder->path();
    const QString directory =
        QDir(store ? store->path() : QDir(root).filePath(storeName)).filePath(name);
    if (!QDir().mkpath(directory))
        throw outlook::OutlookError(
            QStringLiteral("Cannot create the folder \"%1\".").arg(directory));
    return directory;
}

void writeNew(const QString& directory, const ItemFile& file)
{
    const QDir dir(directory);
    const QString target = dir.filePath(file.name);
    const QString partial = dir.filePath(QLatin1Char('.') + file.name + QStringLiteral(".tmp"));
    QFile out(partial);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         out.write(file.data) == file.data.size() && out.flush();
    const QString error = out.errorString();
    out.close();
    // rename() never replaces a file that appeared meanwhile.
    if (!written || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw outlook::OutlookError(
            QStringLiteral("Cannot write \"%1\": %2")
                .arg(target, written ? QStringLiteral("the file exists") : error));
    }
}

} // namespace

QString folderName(outlook::ItemKind kind)
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return QStringLiteral("Contacts");
    case outlook::ItemKind::Task:
        return QStringLiteral("Tasks");
    case outlook::ItemKind::Appointment:
        return QStringLiteral("Calendar");
    case outlook::ItemKind::Mail:
        return QStringLiteral("Inbox");
    case outlook::ItemKind::Journal:
        return QStringLiteral("Journal");
    }
    return {};
}

std::vector<Filled> fill(const QString& root, const Generator& generator, const Counts& counts,
                         const Progress& progress)
{
    outlook::PimStore(root).ensureDefaultStore();
    std::vector<Filled> plan;
    for (const outlook::ItemKind kind : allKinds) {
        const int count = counts.of(kind);
        if (count <= 0)
            continue;
        Filled filled{kind, storeName + QLatin1Char('/') + folderName(kind),
                      folderDirectory(root, folderName(kind)), count};
        const QStringList present = QDir(filled.directory).entryList(QDir::Files | QDir::Hidden);
        const QSet<QString> taken(present.begin(), present.end());
        // A run stopped part way (a full disk, a kill) left some of these
        // files: those that hold exactly what this run would write are kept
        // and the rest is added. Any other file of a demo name is someone's
        // data and stops the run before anything is written.
        for (int i = 0; i < count; ++i) {
            const QString name = generator.fileName(kind, i);
            if (!taken.contains(name))
                continue;
            QFile existing(QDir(filled.directory).filePath(name));
            if (!existing.open(QIODevice::ReadOnly) ||
                existing.readAll() != generator.make(kind, i).data)
                throw outlook::OutlookError(
                    QStringLiteral("\"%1\" already holds other items under the names this demo "
                                   "gives (%2). Choose another --seed or --today, or remove the "
                                   "demo's files to start over.")
                        .arg(filled.folderPath, name));
            filled.present.insert(i);
        }
        plan.push_back(filled);
    }
    for (const Filled& filled : plan) {
        for (int i = 0; i < filled.count; ++i) {
            if (!filled.present.contains(i))
                writeNew(filled.directory, generator.make(filled.kind, i));
            if (progress && ((i + 1) % 500 == 0 || i + 1 == filled.count))
                progress(filled.kind, i + 1, filled.count);
        }
    }
    return plan;
}

} // namespace demo
