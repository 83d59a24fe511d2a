// kestrova-tool items: list the items of a folder of the PIM store.

#include "cli/Command.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <cstdio>

namespace cli {

namespace {

// Builds the help text. %1 becomes the configured store root in native separators, so the help
// shows the default that would be used right now.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool items [--store DIR] \"STORE/FOLDER[/FOLDER...]\"\n"
               "\n"
               "List the items of a folder of the PIM store, one a line, in the store's\n"
               "order: the entry identifier, the kind (contact, task, appointment, mail or\n"
               "journal) and the contact's File As or the item's subject, separated by tabs.\n"
               "Inside a subject a tab, line feed, carriage return and backslash are written\n"
               "\\t, \\n, \\r and \\\\.\n"
               "\n"
               "  --store DIR  the store root (default: the program's, now %1)\n"
               "\n"
               "The path names a store and its folders as the program's folder settings do,\n"
               "for example \"Personal Folders/Contacts\"; names match in any case. Nothing is\n"
               "changed. Exit status: 0 success, 1 the path does not resolve, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(configuredStoreRoot()));
}

// Passes the command name and the help text to usageError and returns its result unchanged as the
// command's exit status.
int wrongUsage(const QString& problem)
{
    return usageError("items", problem, usage());
}

// Gives the word for the listing's second column. A kind outside the five named ones leaves the
// switch and prints "item".
const char* kindName(outlook::ItemKind kind)
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return "contact";
    case outlook::ItemKind::Task:
        return "task";
    case outlook::ItemKind::Appointment:
        return "appointment";
    case outlook::ItemKind::Mail:
        return "mail";
    case outlook::ItemKind::Journal:
        return "journal";
    }
    return "item";
}

} // namespace

int itemsCommand(const QStringList& arguments)
{
    QString root, path;
    // --help returns at once unless an earlier argument was already refused. --store takes the
    // next argument as its value. The first bare argument becomes the path. For "items A B", "A"
    // is the path and "B" then meets a non-null path and is refused.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--store")) {
            if (++i >= arguments.size())
                return wrongUsage(QStringLiteral("--store needs a value"));
            root = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--")) || !path.isNull()) {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        } else {
            path = argument;
        }
    }
    if (path.isNull())
        return wrongUsage(QStringLiteral("say which folder to list"));
    // The quoted path is the prefix of any message the check prints. When it fails, the store is
    // never opened.
    if (!readableStoreRoot(root, QStringLiteral("\"%1\": ").arg(path)))
        return Failure;

    outlook::PimStore pim(root);
    outlook::Items items;
    // An OutlookError from resolving the path or reading the folder becomes a single complaint
    // naming the path, and the command returns Failure.
    try {
        outlook::Folder* folder = folderFromPath(pim, path);
        items = folder->items();
        if (!folder->listable()) {
            complain(QStringLiteral("\"%1\": the folder cannot be read").arg(path));
            return Failure;
        }
        // Runs only once the folder is known to be listable.
        warnSkipped(*folder);
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("\"%1\": %2").arg(path, error.message()));
        return Failure;
    }
    QString out;
    // Each item makes one line. The third column holds File As for a contact and the subject for
    // any other item. It is escaped, so a tab or line feed in it cannot split the columns.
    for (const std::shared_ptr<outlook::Item>& item : items) {
        // The static_cast relies on an item of kind Contact being a ContactItem.
        const auto* contact = item->kind() == outlook::ItemKind::Contact
                                  ? static_cast<const outlook::ContactItem*>(item.get())
                                  : nullptr;
        out += item->entryId() + QLatin1Char('\t') + QLatin1String(kindName(item->kind())) +
               QLatin1Char('\t') + escaped(contact ? contact->fileAs() : item->subject()) +
               QLatin1Char('\n');
        // Long listings go out in pieces rather than all at the end.
        if (out.size() > 65536) {
            print(out);
            out.clear();
        }
    }
    // Prints whatever is left after the last flush of more than 65536 characters, which may be
    // nothing.
    print(out);
    return Success;
}

} // namespace cli
