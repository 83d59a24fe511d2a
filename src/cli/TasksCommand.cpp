// kestrova-tool tasks: the lines the task pane shows for the program's tasks
// folder, by status and horizon, or a contact's tasks.

#include "calendar/ContactMatch.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "cli/Command.h"
#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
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
        "                           [--contact TEXT] [--json]\n"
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
        "\n"
        "Nothing is changed. Exit status: 0 success, 1 the folder does not resolve,\n"
        "2 wrong usage.\n");
}

int wrongUsage(const QString& problem)
{
    return usageError("tasks", problem, usage());
}

} // namespace

int tasksCommand(const QStringList& arguments)
{
    QString root, contact;
    bool byContact = false;
    bool json = false;
    int code = TaskStatus::NotComplete;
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
        const bool takesValue =
            argument == QLatin1String("--store") || argument == QLatin1String("--status") ||
            argument == QLatin1String("--days") || argument == QLatin1String("--contact");
        if (!takesValue)
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        if (++i >= arguments.size())
            return wrongUsage(argument + QStringLiteral(" needs a value"));
        const QString& value = arguments.at(i);
        bool ok = true;
        if (argument == QLatin1String("--store")) {
            root = value;
        } else if (argument == QLatin1String("--status")) {
            code = value.toInt(&ok);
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
    if (byContact && contact.isEmpty())
        return wrongUsage(QStringLiteral("--contact needs a text to look for"));
    if (!readableStoreRoot(root))
        return Failure;
    const QString path =
        ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(FolderKind::Tasks),
                    OutlookSession::defaultPathOf(FolderKind::Tasks));
    if (!days)
        days = SettingValues::leadingNumber(
            ReadSetting(K::App::Main, K::Section::Main, K::TaskWindowDays, QStringLiteral("5")));

    settleLocalZone();
    outlook::PimStore pim(root);
    pim.useIndex();
    PairedList list;
    try {
        outlook::Folder* folder = folderFromPath(pim, path);
        const outlook::Items items = folder->listedItems();
        warnSkipped(*folder);
        list = byContact ? ContactMatch::tasksOf(items, contact, Clock::today())
                         : TaskListing::fill(items, code, Clock::now(), *days);
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("\"%1\": %2").arg(path, error.message()));
        return Failure;
    }
    if (json) {
        print(jsonRows(list));
        return Success;
    }
    QString out;
    for (const PairedList::Row& row : list.rows()) {
        // The tab after the importance is the line's own; the subject's are escaped.
        const int tab = int(row.line.indexOf(QLatin1Char('\t')));
        out += row.line.left(tab + 1) + escaped(row.line.mid(tab + 1)) + QLatin1Char('\n');
    }
    print(out);
    return Success;
}

} // namespace cli
