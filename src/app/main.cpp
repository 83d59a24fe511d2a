#include "app/Program.h"
#include "core/AccessibleNames.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/HelpFile.h"
#include "core/Pictures.h"
#include "frame/Intro.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

const char Usage[] = "Usage: kestrova [--quit-after-start]\n"
                     "\n"
                     "Contacts, notes, tasks, calendar and sales opportunities in one window.\n"
                     "\n"
                     "Options:\n"
                     "  --quit-after-start  start as usual, then end at once (checks that an\n"
                     "                      installation starts; exit status 0 when it did)\n"
                     "  --help              show this text\n"
                     "  --version           show the version\n"
                     "\n"
                     "The command-line companion is kestrova-tool.\n";

bool hasArgument(int argc, char* argv[], const char* word)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], word) == 0)
            return true;
    }
    return false;
}

QIcon programIcon()
{
    // The theme's copy when the program is installed where the desktop
    // looks; the shipped drawing for any other prefix.
    const QString file = AppPaths::programIconFile();
    const QIcon shipped = QFileInfo::exists(file) ? QIcon(file) : QIcon();
    const QIcon icon = QIcon::fromTheme(QStringLiteral(KESTROVA_APP_ID), shipped);
    return icon.isNull() ? Pictures::icon(QStringLiteral("Rocket")) : icon;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before the application starts: they need no display.
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        std::fputs("kestrova " KESTROVA_VERSION "\n", stdout);
        return 0;
    }
    const bool quitAfterStart = hasArgument(argc, argv, "--quit-after-start");
    Clock::settleLocalZone();

    // Debug messages are for developers; QT_LOGGING_RULES turns them on.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*.debug=false"));
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // Pictures are asked for at the screen's pixel size, so that they stay
    // sharp when the desktop scales the program (2x and more).
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::applicationName());
    QApplication::setOrganizationName(AppInfo::applicationName());
    QApplication::setApplicationVersion(QStringLiteral("1.8"));
    QApplication::setDesktopFileName(QStringLiteral(KESTROVA_APP_ID));
    InstallHelpKey();
    Pictures::ensureIconTheme();
    QApplication::setWindowIcon(programIcon());
    AccessibleNames::install(app);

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
    if (quitAfterStart)
        QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
