/*
 * Watches each kind's folder and that folder's parent, gathering the changes for each kind into a
 * pending set that a single-shot timer reports after a short pause. Watching the parent lets a
 * folder replaced under the same name be noticed: its inode is kept when the watch is set and
 * compared when the parent changes. watch() drops an old folder, and its parent, only when no
 * other kind still uses them; clear() drops everything, pending reports included.
 */
#include "session/FolderWatch.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <utility>

namespace {

// Gives 0 when the path cannot be stat'ed, as when the folder is gone, which then differs from any
// inode kept for it.
quint64 inodeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

QString parentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::noticed);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::tell);
}

void FolderWatch::watch(FolderKind kind, const QString& path)
{
    // take() removes the kind first, so the check below looks only at the other kinds.
    const QString before = m_paths.take(int(kind));
    // Another kind may share the folder (both contacts kinds, or a person's
    // choice), or its parent: it keeps its watch.
    if (!before.isEmpty() && !m_paths.values().contains(before)) {
        m_watcher.removePath(before);
        m_inodes.remove(before);
        const QString parent = parentOf(before);
        bool shared = false;
        for (const QString& other : std::as_const(m_paths))
            shared |= parentOf(other) == parent;
        if (!shared)
            m_watcher.removePath(parent);
    }
    // An empty or non-directory path leaves the kind unwatched, its old watch already dropped
    // above.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    m_paths.insert(int(kind), path);
    watchPath(path);
}

void FolderWatch::watchPath(const QString& path)
{
    // Checked first because two kinds may share a folder or a parent, which must not be added
    // twice.
    if (!m_watcher.directories().contains(path))
        m_watcher.addPath(path);
    m_inodes.insert(path, inodeOf(path));
    const QString parent = parentOf(path);
    if (!m_watcher.directories().contains(parent))
        m_watcher.addPath(parent);
}

void FolderWatch::clear()
{
    const QStringList directories = m_watcher.directories();
    if (!directories.isEmpty())
        m_watcher.removePaths(directories);
    m_paths.clear();
    m_inodes.clear();
    m_pending.clear();
    m_settle.stop();
}

// A change in a folder marks its kind; a change in a parent marks only the kinds whose folder
// there now has another inode.
void FolderWatch::noticed(const QString& path)
{
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
        const QString& folder = it.value();
        if (folder == path) {
            m_pending.insert(it.key());
        } else if (parentOf(folder) == path && inodeOf(folder) != m_inodes.value(folder)) {
            // The folder was swapped for another under its name: the watch
            // follows the name, not the directory that went away.
            m_watcher.removePath(folder);
            // A folder that is gone stays unwatched but is still reported, so the listing sees it
            // missing.
            if (QFileInfo(folder).isDir())
                watchPath(folder);
            m_pending.insert(it.key());
        }
    }
    // start() restarts a running timer, so a burst is told once it has been quiet for settleMs.
    if (!m_pending.isEmpty())
        m_settle.start();
}

void FolderWatch::tell()
{
    // Pending is emptied before any signal, so a change noticed during a slot starts a new round;
    // kinds are told in a fixed order.
    const QSet<int> kinds = std::exchange(m_pending, {});
    for (const FolderKind kind : {FolderKind::Contacts, FolderKind::Tasks, FolderKind::Calendar,
                                  FolderKind::Inbox, FolderKind::Journal, FolderKind::Contacts2})
        if (kinds.contains(int(kind)))
            emit changed(kind);
}
