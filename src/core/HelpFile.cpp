#include "core/HelpFile.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

void OpenHelpFile(QWidget* parent)
{
    const QString help = QDir(AppPaths::installFolder()).filePath(QStringLiteral("help/kt.html"));
    if (QFileInfo::exists(help) && QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        return;
    Dialogs::instance().notice(parent, QMessageBox::Information, AppInfo::programTitle(),
                               QStringLiteral("The help file could not be opened:\n") + help,
                               QMessageBox::Ok, QMessageBox::Ok);
}
