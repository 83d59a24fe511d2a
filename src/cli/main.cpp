// kestrova-tool: the command-line companion. The first word names a command
// (see Commands.cpp); the rest belongs to it.

#include "cli/Command.h"
#include "core/AppPaths.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <memory>

namespace {

QString usage()
{
    QString text = QStringLiteral("Usage: kestrova-tool [--verbose] COMMAND [ARGUMENTS...]\n"
                                  "\n"
                                  "The command-line companion of Kestrova.\n"
                                  "\n"
                                  "Commands:\n");
    for (const cli::Command& command : cli::commands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(command.name), -9)
                    .arg(QLatin1String(command.summary));
    text +=
        QStringLiteral("\nOptions:\n"
                       "  --verbose  also log what the libraries do (on standard error)\n"
                       "  --help     show this text\n"
                       "  --version  show the version and where the shared files are read from\n"
                       "\n"
                       "Run \"kestrova-tool COMMAND --help\" for the arguments of a command.\n");
    return text;
}

// Printing lays text out in fonts, which only the GUI application offers;
// every other command runs without it, so it needs no display.
bool printsPages(int argc, char* argv[])
{
    int first = 1;
    if (argc > first && qstrcmp(argv[first], "--verbose") == 0)
        ++first;
    if (argc > first && qstrcmp(argv[first], "envelope") == 0)
        return true;
    return argc > first + 1 && qstrcmp(argv[first], "notes") == 0 &&
           qstrcmp(argv[first + 1], "print") == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    Clock::settleLocalZone();
    std::unique_ptr<QCoreApplication> application;
    if (printsPages(argc, argv)) {
        // The tool opens no window: no display is needed to print into a file.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("kestrova-tool"));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    // The libraries' own log lines would only repeat, less clearly, what a
    // command reports; they show with --verbose.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--verbose"))
        arguments.removeFirst();
    else
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));

    if (arguments.isEmpty()) {
        cli::complain(QStringLiteral("no command given"));
        cli::print(usage());
        return cli::Usage;
    }
    const QString word = arguments.takeFirst();
    if (word == QLatin1String("--version") || word == QLatin1String("-V")) {
        // The shared folder shows whether an installation found its own
        // files rather than those of a source tree.
        cli::print(QStringLiteral("kestrova-tool " KESTROVA_VERSION "\n"
                                  "Shared files: %1\n")
                       .arg(QDir::toNativeSeparators(AppPaths::installFolder())));
        return cli::Success;
    }
    if (word == QLatin1String("--help") || word == QLatin1String("-h") ||
        word == QLatin1String("help")) {
        cli::print(usage());
        return cli::Success;
    }
    for (const cli::Command& command : cli::commands()) {
        if (word == QLatin1String(command.name))
            return command.run(arguments);
    }
    cli::complain(QStringLiteral("unknown command \"%1\"; see kestrova-tool --help").arg(word));
    return cli::Usage;
}
