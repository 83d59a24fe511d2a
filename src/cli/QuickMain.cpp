// kestrova-tool as a person runs it: the calendar and tasks listings are
// answered here from the store index when it can answer them as they stand;
// everything else, and every listing it cannot answer, is handed to the
// whole tool (kestrova-tool-full) with the same command line. This program
// loads Qt Core and SQLite only, where the whole tool loads the calendar,
// card, mail and widget libraries first, which costs more than the listing.

#include "calendar/PairedList.h"
#include "calendar/PlannerForms.h"
#include "calendar/TaskStatus.h"
#include "cli/Command.h"
#include "cli/Listings.h"
#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

namespace K = SettingKeys;

// The options both listings take the same way; any other word leaves the
// command line to the whole tool, which also tells what is wrong with it.
struct Listing
{
    QString root;
    std::optional<QString> days;
    std::optional<QDate> date;
    std::optional<int> status;
};

std::optional<Listing> readArguments(const QStringList& arguments, bool calendar)
{
    Listing listing;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (++i >= arguments.size())
            return std::nullopt;
        const QString& value = arguments.at(i);
        bool ok = false;
        if (option == QLatin1String("--store")) {
            listing.root = value;
        } else if (option == QLatin1String("--days")) {
            listing.days = value;
        } else if (calendar && option == QLatin1String("--date")) {
            // The form scripts use, or the locale's short form; any other
            // the whole tool reads, or refuses.
            listing.date = QDate::fromString(value, Qt::ISODate);
            if (!listing.date->isValid())
                listing.date = PlannerForms::parseShortDate(value);
            if (!listing.date->isValid())
                return std::nullopt;
        } else if (!calendar && option == QLatin1String("--status")) {
            listing.status = value.toInt(&ok);
            if (!ok || TaskStatus::positionOf(*listing.status) < 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (listing.root.isEmpty())
        listing.root = configuredStoreRoot();
    if (!storeRootProblem(listing.root).isEmpty())
        return std::nullopt;
    return listing;
}

QString folderPathOf(FolderKind kind)
{
    return ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind),
                       OutlookSession::defaultPathOf(kind));
}

// The calendar or tasks command's lines, and how they print, when this
// program can tell them.
struct Answer
{
    PairedList list;
    void (*print)(const PairedList&);
};

std::optional<Answer> quickAnswer(const QStringList& arguments)
{
    const bool calendar = arguments.value(0) == QLatin1String("calendar");
    if (!calendar && arguments.value(0) != QLatin1String("tasks"))
        return std::nullopt;
    const std::optional<Listing> listing = readArguments(arguments, calendar);
    if (!listing)
        return std::nullopt;
    bool ok = true;
    if (calendar) {
        const int days = listing->days ? listing->days->toInt(&ok) : cli::calendarWindowDays();
        if (!ok)
            return std::nullopt;
        std::optional<PairedList> list =
            cli::quick::calendar(listing->root, folderPathOf(FolderKind::Calendar),
                                 listing->date.value_or(Clock::today()), days);
        return list ? std::optional(Answer{std::move(*list), &cli::printCalendar}) : std::nullopt;
    }
    const double days = listing->days ? listing->days->toDouble(&ok) : cli::taskWindowDays();
    if (!ok)
        return std::nullopt;
    std::optional<PairedList> list =
        cli::quick::tasks(listing->root, folderPathOf(FolderKind::Tasks),
                          listing->status.value_or(TaskStatus::NotComplete), Clock::now(), days);
    return list ? std::optional(Answer{std::move(*list), &cli::printTasks}) : std::nullopt;
}

// The whole tool: beside this program, or where KESTROVA_TOOL_FULL names it.
QString wholeTool()
{
    const QString named = qEnvironmentVariable("KESTROVA_TOOL_FULL");
    return named.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/kestrova-tool-full")
               : named;
}

} // namespace

int main(int argc, char* argv[])
{
    // A listing lives a few milliseconds and builds its rows in growing
    // blocks: kept in the heap, not mapped and unmapped page by page anew.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    Clock::settleLocalZone();
    // The command line as given, for the whole tool.
    std::vector<char*> given(argv, argv + argc + 1);
    std::optional<Answer> answer;
    QString whole;
    {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kestrova-tool"));
        // As in the whole tool: the libraries' log lines only with --verbose,
        // which the whole tool handles.
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
        answer = quickAnswer(QCoreApplication::arguments().mid(1));
        whole = wholeTool();
    }
    if (answer) {
        answer->print(answer->list);
        return cli::Success;
    }
    const QByteArray path = QFile::encodeName(whole);
    given[0] = const_cast<char*>(path.constData());
    ::execv(path.constData(), given.data());
    cli::complain(QStringLiteral("cannot run %1: %2")
                      .arg(whole, QString::fromLocal8Bit(std::strerror(errno))));
    return cli::Failure;
}
