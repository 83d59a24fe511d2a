// kestrova-tool import: bring address books and calendars of other programs
// into the store's folders.

#include "cli/Command.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"
#include "transfer/data/ItemImport.h"

#include <QDir>

namespace cli {

namespace {

// Imports vCard and iCalendar files into the folders the settings name. importCommand collects
// every bare word as a file and checks the store root. It then puts the Contacts, Tasks and
// Calendar folders into ImportTargets and lets ItemImport read all the files before writing
// anything. The summary ItemImport keeps is printed on success.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool import [--store DIR] FILE...\n"
               "\n"
               "Add the cards of address books (.vcf, vCard 2.1, 3.0 or 4.0) to the Contacts\n"
               "folder, and the events and tasks of calendars (.ics) to the Calendar and\n"
               "Tasks folders the program's settings name, one file per item as the program\n"
               "keeps them. An item whose UID the folder already holds is left out, and so\n"
               "are journal entries; the summary says what was added and what was not.\n"
               "\n"
               "  --store DIR  the store root (default: the program's, now %1)\n"
               "\n"
               "A file that cannot be read, or holds anything that is not a well-formed card\n"
               "or calendar item, stops the import before anything is written; an item that\n"
               "cannot be written takes back the ones already added. Exit status: 0 success,\n"
               "1 nothing was imported, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(configuredStoreRoot()));
}

} // namespace

int importCommand(const QStringList& arguments)
{
    QString root;
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        // Only --store takes a value; any other word starting with -- is refused, and every other
        // word, even one starting with a single dash, is a file.
        if (argument == QLatin1String("--store")) {
            if (++i >= arguments.size())
                return usageError("import", QStringLiteral("--store needs a value"), usage());
            root = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usageError("import", QStringLiteral("cannot understand \"%1\"").arg(argument),
                              usage());
        } else {
            files.append(argument);
        }
    }
    // At least one file is needed; a file given twice is passed on twice.
    if (files.isEmpty())
        return usageError("import", QStringLiteral("say which files to import"), usage());
    if (!readableStoreRoot(root))
        return Failure;
    outlook::PimStore pim(root);
    transfer::ImportTargets targets;
    targets.contacts = settingFolder(pim, FolderKind::Contacts);
    targets.tasks = settingFolder(pim, FolderKind::Tasks);
    targets.calendar = settingFolder(pim, FolderKind::Calendar);
    transfer::ItemImport import(targets);
    // write runs only after read has succeeded, so a file that cannot be read stops the import
    // before any item is written; either failure leaves its reason in error().
    if (!import.read(files) || !import.write()) {
        complain(import.error());
        return Failure;
    }
    // Printed only on success, from the summary that import built.
    print(import.summary().text());
    return Success;
}

} // namespace cli
