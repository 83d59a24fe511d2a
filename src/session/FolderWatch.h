#pragma once

#include "session/OutlookSession.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

// Tells, within a moment, that files were added to, removed from or
// replaced in one of the program's folders by someone else (a sync tool
// renaming its fresh copy into place, another program, the command-line
// tool). Bursts of changes, as a sync run makes, come out as one signal per
// folder. Where the file system gives no notices the stat check each
// listing makes still finds the change, only later. A folder swapped whole
// for a fresh copy is seen through its parent folder.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);

    // Watches path for kind instead of what kind watched before; an empty
    // path stops watching for kind.
    void watch(FolderKind kind, const QString& path);
    void clear();
    QString watched(FolderKind kind) const { return m_paths.value(int(kind)); }

    // How long changes gather before they are told.
    static constexpr int settleMs = 250;

signals:
    void changed(FolderKind kind);

private:
    void noticed(const QString& path);
    void tell();

    QFileSystemWatcher m_watcher;
    void watchPath(const QString& path);

    QHash<int, QString> m_paths;      // by FolderKind
    QHash<QString, quint64> m_inodes; // of each watched folder, to see it replaced
    QSet<int> m_pending;
    QTimer m_settle;
};
