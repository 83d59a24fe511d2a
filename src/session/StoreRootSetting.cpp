// Where the store root is, from the settings alone: apart from the rest of
// the store's opening, so that a program that only reads settings and the
// store index can use it.

#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <QFileInfo>

QString configuredStoreRoot()
{
    namespace K = SettingKeys;
    const QString root = ReadSetting(K::App::Main, K::Section::Main, K::StoreRoot, QString());
    return root.trimmed().isEmpty() ? outlook::Application::defaultStoreRoot() : root;
}

QString storeRootProblem(const QString& root)
{
    if (QFileInfo(root).isDir())
        return QString();
    return QStringLiteral("there is no store root at %1").arg(QDir::toNativeSeparators(root));
}
