// kestrova-tool export: the contacts or the calendar as one standard file.

#include "cli/Command.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"
#include "transfer/data/ItemExport.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

// Exports the configured Contacts folder into one vCard file, or the configured Calendar and Tasks
// folders together into one iCalendar file. exportCommand parses the options and requires exactly
// one target. It refuses an existing file unless --force is given, then checks the store root and
// finds the folders through settingFolder. It hands them to the transfer export, which returns how
// many items it wrote, or a negative count with error set.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool export [--store DIR] [--force]\n"
               "                            (--contacts FILE.vcf | --calendar FILE.ics)\n"
               "\n"
               "Write the cards of the Contacts folder into one address book, or the events\n"
               "of the Calendar folder and the tasks of the Tasks folder into one calendar,\n"
               "as the program's settings name the folders. Each item goes out as the store\n"
               "keeps it, so other programs' lines survive; any program that reads vCard or\n"
               "iCalendar files opens the result.\n"
               "\n"
               "  --contacts FILE  the address book to write\n"
               "  --calendar FILE  the calendar to write\n"
               "  --force      replace FILE when it exists (otherwise refused)\n"
               "  --store DIR  the store root (default: the program's, now %1)\n"
               "\n"
               "The file appears whole or not at all. Exit status: 0 success, 1 the folder\n"
               "could not be read or the file not written, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(configuredStoreRoot()));
}

int wrongUsage(const QString& problem)
{
    return usageError("export", problem, usage());
}

} // namespace

int exportCommand(const QStringList& arguments)
{
    QString root, contactsFile, calendarFile;
    bool force = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--force")) {
            force = true;
        } else if (argument == QLatin1String("--store") ||
                   argument == QLatin1String("--contacts") ||
                   argument == QLatin1String("--calendar")) {
            // The next word is the value even if it starts with --; the conditional expression
            // picks which string receives it.
            if (++i >= arguments.size())
                return wrongUsage(QStringLiteral("%1 needs a value").arg(argument));
            (argument == QLatin1String("--store")      ? root
             : argument == QLatin1String("--contacts") ? contactsFile
                                                       : calendarFile) = arguments.at(i);
        } else {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        }
    }
    // True when both are empty or both are set, so giving neither and giving both are refused
    // alike; an empty value counts as not given.
    if (contactsFile.isEmpty() == calendarFile.isEmpty())
        return wrongUsage(QStringLiteral("give either --contacts FILE or --calendar FILE"));
    const QString target = contactsFile.isEmpty() ? calendarFile : contactsFile;
    // Checked before the store is opened, so an existing file fails without reading anything; with
    // --force the export is left to replace it.
    if (!force && QFileInfo::exists(target)) {
        complain(QStringLiteral("\"%1\" exists; give --force to replace it")
                     .arg(QDir::toNativeSeparators(target)));
        return Failure;
    }
    if (!readableStoreRoot(root))
        return Failure;
    outlook::PimStore pim(root);
    QString error;
    // Stays -1 unless an export ran; a negative count is the failure signal, with error saying
    // why.
    int count = -1;
    if (!contactsFile.isEmpty()) {
        outlook::Folder* contacts = settingFolder(pim, FolderKind::Contacts, true);
        // A folder that cannot be found fails the command before any file is written.
        if (!contacts)
            return Failure;
        count = transfer::exportContacts(*contacts, contactsFile, error);
        if (count >= 0)
            print(QStringLiteral("Exported %1 contacts to %2\n")
                      .arg(count)
                      .arg(QDir::toNativeSeparators(contactsFile)));
    } else {
        outlook::Folder* calendar = settingFolder(pim, FolderKind::Calendar, true);
        outlook::Folder* tasks = settingFolder(pim, FolderKind::Tasks, true);
        // Both folders must be found: the calendar file carries events and tasks together, so one
        // missing folder fails the whole export.
        if (!calendar || !tasks)
            return Failure;
        count = transfer::exportCalendar({calendar, tasks}, calendarFile, error);
        if (count >= 0)
            print(QStringLiteral("Exported %1 events and tasks to %2\n")
                      .arg(count)
                      .arg(QDir::toNativeSeparators(calendarFile)));
    }
    if (count < 0) {
        complain(error);
        return Failure;
    }
    return Success;
}

} // namespace cli
