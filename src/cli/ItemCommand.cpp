// kestrova-tool show and set: one item's properties, read and changed by
// their object-model names.

#include "cli/Command.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/ItemProperties.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <QRegularExpression>

namespace cli {

namespace {

// Implements the show and set commands, which read or change one item found by its 120-digit entry
// identifier. Both share parse for --store and the bare words, and findItem to look the identifier
// up in each store in turn. show prints every property as a name, a tab and an escaped value. set
// parses NAME=VALUE words and checks every value against the item before writing any. It then
// writes them all, checks the item as a whole, and saves only when that check passes.
QString storeLine()
{
    // Shared by both usage texts so the store option reads the same in each.
    return QStringLiteral("  --store DIR  the store root (default: the program's, now %1)\n")
        .arg(QDir::toNativeSeparators(configuredStoreRoot()));
}

QString showUsage()
{
    return QStringLiteral(
               "Usage: kestrova-tool show [--store DIR] ENTRYID\n"
               "\n"
               "Print the properties of one item as the program reads them, one a line: the\n"
               "property's name and its value, separated by a tab. Names are the object\n"
               "model's (FullName, Email1Address, Start, DueDate...). Inside a value a tab,\n"
               "line feed, carriage return and backslash are written \\t, \\n, \\r and \\\\.\n"
               "Booleans are True or False, a task's Status (0 not started, 1 in progress,\n"
               "2 complete, 3 waiting, 4 deferred) and Importance (0 low, 1 normal, 2 high)\n"
               "their numbers. Dates and times are ISO 8601 in the time zone the item is\n"
               "written in (2026-12-15T10:00:00, with a Z when that is UTC); all-day values\n"
               "and due dates that are days are a date alone. A task without a due date\n"
               "has an empty DueDate.\n"
               "\n") +
           storeLine() +
           QStringLiteral(
               "\n"
               "ENTRYID is the item's entry identifier, as the items command lists it.\n"
               "Nothing is changed. Exit status: 0 success, 1 no such item, 2 wrong usage.\n");
}

QString setUsage()
{
    return QStringLiteral(
               "Usage: kestrova-tool set [--store DIR] ENTRYID NAME=VALUE...\n"
               "\n"
               "Change properties of one item, by the names and in the forms show prints,\n"
               "as the item's window would, and save it. \\t, \\n, \\r and \\\\ in a value\n"
               "stand for tab, line feed, carriage return and backslash, so a value show\n"
               "printed can be given back. A date or time without a zone is read in the\n"
               "zone the item is written in. A new Start moves End along, keeping the\n"
               "appointment's length; give End after it to change both. A task's DueDate\n"
               "is a day (the task keeps its time of day); an empty one removes it.\n"
               "Properties such as IsRecurring, AllDayEvent and StartDate can only be read.\n"
               "\n") +
           storeLine() +
           QStringLiteral(
               "\n"
               "Every value is checked first: when one is wrong, nothing is saved.\n"
               "Exit status: 0 success, 1 no such item, a wrong property or value, or the\n"
               "item could not be saved, 2 wrong usage.\n");
}

// The options common to both: the store, and the words that are left.
struct Arguments
{
    // Empty unless --store was given; a later --store replaces an earlier one.
    QString root;
    // Every word not starting with --, in order: the entry identifier first, then, for set, the
    // NAME=VALUE words.
    QStringList words;
};

// Nothing after printing the usage (answering code): for --help, or a wrong option.
std::optional<Arguments> parse(const QStringList& arguments, const char* command,
                               const QString& usage, int& code)
{
    Arguments parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage);
            // Success with no result: the caller returns code, so --help exits 0 after printing
            // the usage.
            code = Success;
            return std::nullopt;
        }
        if (argument == QLatin1String("--store")) {
            if (++i >= arguments.size()) {
                code = usageError(command, QStringLiteral("--store needs a value"), usage);
                return std::nullopt;
            }
            parsed.root = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            code = usageError(command, QStringLiteral("cannot understand \"%1\"").arg(argument),
                              usage);
            return std::nullopt;
        } else {
            parsed.words.append(argument);
        }
    }
    // Both commands need at least the entry identifier; any further words are checked by each
    // command.
    if (parsed.words.isEmpty()) {
        code = usageError(command, QStringLiteral("say which item"), usage);
        return std::nullopt;
    }
    return parsed;
}

// The item with entryId in any store of pim; nothing after saying why not.
std::shared_ptr<outlook::Item> findItem(outlook::PimStore& pim, const QString& entryId)
{
    // Exactly 120 hex digits pass; anything else is refused before the store is read.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{120}$"));
    if (!hex.match(entryId).hasMatch()) {
        complain(QStringLiteral("\"%1\" is not an entry identifier: that is 120 hexadecimal "
                                "characters, as the items command lists them.")
                     .arg(entryId));
        return nullptr;
    }
    // An EntryID does not say its store, so each one is asked in turn.
    try {
        // The first store whose lookup does not throw gives the result; an error from one store
        // moves on to the next.
        for (int i = 1; i <= pim.folderCount(); ++i) {
            try {
                return pim.getItemFromID(entryId, pim.folder(i)->storeId());
            } catch (const outlook::OutlookError&) {
            }
        }
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("%1: %2").arg(entryId, error.message()));
        return nullptr;
    }
    // Reached only when the lookup threw for every store, or when there were no stores to ask.
    complain(QStringLiteral("%1: no item of the store has this entry identifier.").arg(entryId));
    return nullptr;
}

} // namespace

int showCommand(const QStringList& arguments)
{
    int code = Success;
    std::optional<Arguments> parsed = parse(arguments, "show", showUsage(), code);
    if (!parsed)
        return code;
    // show takes exactly one word, and the second one is named in the message.
    if (parsed->words.size() > 1)
        return usageError("show",
                          QStringLiteral("cannot understand \"%1\"").arg(parsed->words.at(1)),
                          showUsage());
    const QString entryId = parsed->words.first();
    if (!readableStoreRoot(parsed->root, QStringLiteral("%1: ").arg(entryId)))
        return Failure;

    outlook::PimStore pim(parsed->root);
    const std::shared_ptr<outlook::Item> item = findItem(pim, entryId);
    if (!item)
        return Failure;
    QString out;
    // Each value is escaped so that a tab or line feed inside it cannot break the name, tab, value
    // line, and set can read it back with unescaped.
    for (const auto& [name, value] : outlook::readProperties(*item))
        out += name + QLatin1Char('\t') + escaped(value) + QLatin1Char('\n');
    print(out);
    return Success;
}

int setCommand(const QStringList& arguments)
{
    int code = Success;
    std::optional<Arguments> parsed = parse(arguments, "set", setUsage(), code);
    if (!parsed)
        return code;
    // takeFirst leaves only the NAME=VALUE words in the list.
    const QString entryId = parsed->words.takeFirst();
    if (parsed->words.isEmpty())
        return usageError("set", QStringLiteral("say what to change, as NAME=VALUE"), setUsage());
    QList<QPair<QString, QString>> changes;
    for (const QString& word : std::as_const(parsed->words)) {
        const int equals = word.indexOf(QLatin1Char('='));
        // -1 means a word with no '=' and 0 means an empty name, and both are refused; the value
        // may hold more signs, so Subject=a=b sets Subject to a=b.
        if (equals <= 0)
            return usageError("set", QStringLiteral("\"%1\" is no NAME=VALUE").arg(word),
                              setUsage());
        // Escapes are undone here, so a value that show printed can be given back.
        changes.append({word.left(equals), unescaped(word.mid(equals + 1))});
    }
    if (!readableStoreRoot(parsed->root, QStringLiteral("%1: ").arg(entryId)))
        return Failure;

    outlook::PimStore pim(parsed->root);
    const std::shared_ptr<outlook::Item> item = findItem(pim, entryId);
    if (!item)
        return Failure;
    // Every value first, so that one wrong value leaves the item as it was.
    bool wrong = false;
    // Every change is checked and every problem reported, not just the first, before any value is
    // written.
    for (const auto& [name, value] : std::as_const(changes)) {
        if (const std::optional<QString> problem = outlook::checkProperty(*item, name, value)) {
            complain(*problem);
            wrong = true;
        }
    }
    if (wrong) {
        complain(QStringLiteral("%1: nothing was changed.").arg(entryId));
        return Failure;
    }
    try {
        for (const auto& [name, value] : std::as_const(changes))
            outlook::writeProperty(*item, name, value);
        // Checked once all changes are in, for problems only the combination shows; on failure
        // save is skipped, so the stored item keeps its old values.
        if (const std::optional<QString> problem = outlook::checkItem(*item)) {
            complain(*problem);
            complain(QStringLiteral("%1: nothing was changed.").arg(entryId));
            return Failure;
        }
        // The only step that writes to the store; an OutlookError from a write or from the save is
        // reported with the identifier.
        item->save();
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("%1: %2").arg(entryId, error.message()));
        return Failure;
    }
    return Success;
}

} // namespace cli
