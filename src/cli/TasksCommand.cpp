// kestrova-tool tasks: the lines the task pane shows for the program's tasks
// folder, by status and horizon, or a contact's tasks.

#include "calendar/ContactMatch.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "cli/Command.h"
#include "cli/Listings.h"
#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"

#include <cstdio>
#include <optional>

namespace cli {

namespace {

namespace K = SettingKeys;

QString usage()
{
    return QStringLiteral(
        "Usage: kestrova-tool tasks [--store DIR] [--status CODE] [--days N]\n"
        "                           [--contact TEXT] [--json] [--recheck]\n"
        "\n"
        "Print the lines the task pane shows for the program's tasks folder (the\n"
        "\"TaskFolder\" setting), in the pane's order: importance, a tab, the due date\n"
        "(today for a task without one), two spaces and the subject. Inside a subject\n"
        "a tab, line feed, carriage return and backslash are written \\t, \\n, \\r, \\\\.\n"
        "\n"
        "  --store DIR     the store root (default: the program's)\n"
        "  --status CODE   -1 every task, -2 every task not complete (default),\n"
        "                  0 not started, 1 in progress, 2 complete, 3 waiting,\n"
        "                  4 deferred\n"
        "  --days N        the horizon in days (default: the \"TaskWindowDays\"\n"
        "                  setting, else 5); tasks due later are left out\n"
        "  --contact TEXT  instead, every task whose subject contains TEXT (letter\n"
        "                  case counts), whatever its status and due date\n"
        "  --json          a JSON array instead, one object per line of the pane:\n"
        "                  \"line\" (not escaped) and \"entryId\" (the task's)\n"
        "  --recheck       look at the times of every file too, to see one written\n"
        "                  in place; otherwise a folder whose own time did not move\n"
        "                  is listed as the store index recorded it\n"
        "\n"
        "Nothing is changed. Exit status: 0 success, 1 the folder does not resolve,\n"
        "2 wrong usage.\n");
}

// Hands the problem and the whole usage text to usageError and returns its result, which
// tasksCommand returns as the exit status.
int wrongUsage(const QString& problem)
{
    return usageError("tasks", problem, usage());
}

} // namespace

// Reads every option first, then the folder path and horizon from the settings, opens the store
// and lists the folder; options may come in any order, and a repeated one keeps its last value.
int tasksCommand(const QStringList& arguments)
{
    QString root, contact;
    bool byContact = false;
    bool json = false;
    bool recheck = false;
    // The status used when --status is absent; it is ignored under --contact.
    int code = TaskStatus::NotComplete;
    // Left empty until --days gives a value, so an explicit --days 0 is told apart from no option,
    // and the setting is read only in the second case.
    std::optional<double> days;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--json")) {
            json = true;
            continue;
        }
        if (argument == QLatin1String("--recheck")) {
            recheck = true;
            continue;
        }
        const bool takesValue =
            argument == QLatin1String("--store") || argument == QLatin1String("--status") ||
            argument == QLatin1String("--days") || argument == QLatin1String("--contact");
        if (!takesValue)
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        // The next argument is taken as the value whatever it looks like: "--store --json" sets
        // the root to "--json" and leaves json unset.
        if (++i >= arguments.size())
            return wrongUsage(argument + QStringLiteral(" needs a value"));
        const QString& value = arguments.at(i);
        bool ok = true;
        if (argument == QLatin1String("--store")) {
            root = value;
        } else if (argument == QLatin1String("--status")) {
            code = value.toInt(&ok);
            // A code must parse as an integer and be known to TaskStatus::positionOf: "abc" fails
            // the first test, a code with no position the second.
            if (!ok || TaskStatus::positionOf(code) < 0)
                return wrongUsage(QStringLiteral("\"%1\" is no status code").arg(value));
        } else if (argument == QLatin1String("--days")) {
            days = value.toDouble(&ok);
            if (!ok)
                return wrongUsage(QStringLiteral("\"%1\" is no number of days").arg(value));
        } else {
            contact = value;
            byContact = true;
        }
    }
    // An explicit empty text, as in --contact "", is refused rather than matching every subject.
    if (byContact && contact.isEmpty())
        return wrongUsage(QStringLiteral("--contact needs a text to look for"));
    if (!readableStoreRoot(root))
        return Failure;
    // The tasks folder's path comes from its setting key, falling back to the session's default
    // path when the setting is absent.
    const QString path =
        ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(FolderKind::Tasks),
                    OutlookSession::defaultPathOf(FolderKind::Tasks));
    if (!days)
        days = taskWindowDays();

    // Runs before the store is opened and before Clock::today or Clock::now are read for the
    // listing.
    settleLocalZone();
    outlook::PimStore pim(root);
    // A listing is answered from the index while the folder's time stays.
    pim.useIndex(QString(),
                 recheck ? outlook::IndexCheck::EachFile : outlook::IndexCheck::FolderTime);
    PairedList list;
    try {
        outlook::Folder* folder = folderFromPath(pim, path);
        // Resolving and listing both sit inside the try, so a path that does not resolve ends in
        // Failure with the path named; only OutlookError is caught here.
        const outlook::Items items = folder->listedItems();
        warnSkipped(*folder);
        // The contact search takes only today's date and ignores code and days; the status listing
        // takes the current moment and the horizon.
        list = byContact ? ContactMatch::tasksOf(items, contact, Clock::today())
                         : TaskListing::fill(items, code, Clock::now(), *days);
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("\"%1\": %2").arg(path, error.message()));
        return Failure;
    }
    // JSON output replaces the plain lines entirely; both forms come from the same list.
    if (json) {
        print(jsonRows(list));
        return Success;
    }
    printTasks(list);
    return Success;
}

} // namespace cli
