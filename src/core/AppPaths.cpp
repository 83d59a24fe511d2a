#include "core/AppPaths.h"

#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace AppPaths {

QString dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Kestrova");
    QDir().mkpath(folder);
    return folder;
}

QString programLockFile()
{
    return QDir(dataFolder()).filePath(QStringLiteral("kestrova.lock"));
}

bool programRunning()
{
    // Taking the lock for a moment is how QLockFile tells a live lock from a
    // stale one; a program starting meanwhile waits for it (its tryLock
    // waits 200 ms).
    QLockFile lock(programLockFile());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return lock.error() == QLockFile::LockFailedError;
    lock.unlock();
    return false;
}

QString installFolder()
{
    // The installed layout first: share/kestrova beside bin, wherever the
    // prefix was moved to.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/" KESTROVA_SHARE_FROM_BIN));
    if (QFileInfo(installed).isDir())
        return installed;
    // The source tree serves only programs that run inside their own build
    // folder: an installed copy must never depend on a checkout that may be
    // gone, or that holds newer files than the ones it was installed with.
    const QString buildDir = QFileInfo(QStringLiteral(KESTROVA_BUILD_DIR)).canonicalFilePath();
    const QString runningDir = QFileInfo(appDir).canonicalFilePath();
    if (!buildDir.isEmpty() &&
        (runningDir == buildDir || runningDir.startsWith(buildDir + QLatin1Char('/'))))
        return QDir::cleanPath(QStringLiteral(KESTROVA_SOURCE_SHARE_DIR));
    return installed;
}

QString programIconFile()
{
    return QDir(installFolder())
        .filePath(QStringLiteral("icons/hicolor/scalable/apps/" KESTROVA_APP_ID ".svg"));
}

QString dataFile(const QString& name)
{
    const QString target = QDir(dataFolder()).filePath(name);
    if (QFileInfo::exists(target))
        return target;
    const QString shipped = QDir(installFolder()).filePath(name);
    if (!QFileInfo::exists(shipped))
        return QString();
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(shipped, target))
        return QString();
    // Shipped files are read-only in the install folder; the copy is the
    // user's to change.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

QString notesFileSetting()
{
    namespace K = SettingKeys;
    return ReadSetting(K::App::Main, K::Section::Main, K::NotesDbFile, QString());
}

QString notesFile()
{
    const QString setting = notesFileSetting();
    return setting.isEmpty() ? QDir(dataFolder()).filePath(QStringLiteral("QN Contact Notes.isd"))
                             : setting;
}

QString folderOf(const QString& filePath)
{
    const int slash = int(filePath.lastIndexOf(QLatin1Char('/')));
    return slash >= 0 ? filePath.left(slash + 1) : QString();
}

QString notesFolder()
{
    return folderOf(notesFile());
}

} // namespace AppPaths
