#include "app/Program.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/Pictures.h"
#include "frame/Intro.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QLoggingCategory>

int main(int argc, char* argv[])
{
    // Debug messages are for developers; QT_LOGGING_RULES turns them on.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*.debug=false"));
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::applicationName());
    QApplication::setOrganizationName(AppInfo::applicationName());
    QApplication::setApplicationVersion(QStringLiteral("1.8"));
    QApplication::setDesktopFileName(QStringLiteral("kestrova"));
    Pictures::ensureIconTheme();
    QApplication::setWindowIcon(Pictures::icon(QStringLiteral("Rocket")));

    // One copy at a time: two copies writing the same notes file would lose
    // each other's changes.
    QLockFile lock(AppPaths::programLockFile());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(200)) {
        Dialogs::instance().notice(nullptr, QMessageBox::Information, AppInfo::programTitle(),
                                   QStringLiteral("Kestrova is already running."), QMessageBox::Ok,
                                   QMessageBox::Ok);
        return 1;
    }

    auto* splash = new Intro;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->present();

    Program program;
    if (!program.start(splash))
        return 1;
    return QApplication::exec();
}
