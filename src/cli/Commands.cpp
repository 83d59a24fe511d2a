/*
 * Lists the tool's subcommands by first word and holds helpers the commands share: warning about
 * skipped files, answering wrong usage, settling the store root and opening the folder a setting
 * names. Each helper writes its complaint to standard error itself and hands the caller a plain
 * result to check, Usage, false or nullptr, so no OutlookError leaves settingFolder.
 */
#include "cli/Command.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <cstdio>

namespace cli {

int envelopeCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int importCommand(const QStringList& arguments);
int opportunitiesCommand(const QStringList& arguments);
int postnetCommand(const QStringList& arguments);

const std::vector<Command>& commands()
{
    // Built once on first call; the entries run in alphabetical order of name, and a name selects
    // its run function.
    static const std::vector<Command> list = {
        {"calendar", "List the events the calendar pane shows, or a contact's events",
         &calendarCommand},
        {"contacts", "List the contacts of the program's contacts folder from its cache",
         &contactsCommand},
        {"demo", "Fill the PIM store with made-up contacts, tasks, events, mail and journal",
         &demoCommand},
        {"envelope", "Print a contact's envelope into a PDF", &envelopeCommand},
        {"export", "Write the contacts into one .vcf, or the events and tasks into one .ics",
         &exportCommand},
        {"import", "Add the cards, events and tasks of .vcf and .ics files to the store",
         &importCommand},
        {"items", "List the items of a folder of the PIM store", &itemsCommand},
        {"notes", "Back the notes up or restore them, search them, print one into a PDF",
         &notesCommand},
        {"opportunities", "List or export the tracker's opportunities", &opportunitiesCommand},
        {"postnet", "Show the POSTNET bar code of a ZIP code", &postnetCommand},
        {"records", "Inspect record files (notes file, contacts caches, opportunities files)",
         &recordsCommand},
        {"set", "Change properties of one item of the PIM store", &setCommand},
        {"show", "Print the properties of one item of the PIM store", &showCommand},
        {"tasks", "List the tasks the task pane shows, or a contact's tasks", &tasksCommand},
    };
    return list;
}

void warnSkipped(const outlook::Folder& folder)
{
    // One line per skipped file: the folder's path joined with the file name, in native
    // separators, and the reason finishing the sentence "it …".
    for (const outlook::Folder::SkippedFile& file : folder.skippedFiles())
        complain(QStringLiteral("skipped %1: it %2")
                     .arg(QDir::toNativeSeparators(QDir(folder.path()).filePath(file.name)),
                          file.reason));
}

int usageError(const char* command, const QString& problem, const QString& usage)
{
    complain(QLatin1String(command) + QStringLiteral(": ") + problem);
    // The usage follows as raw UTF-8 bytes, not through complain, so it keeps its own layout
    // without the tool-name prefix.
    const QByteArray text = usage.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return Usage;
}

bool readableStoreRoot(QString& root, const QString& context)
{
    // The root is filled in place, so the caller goes on with the one that was checked.
    if (root.isEmpty())
        root = configuredStoreRoot();
    const QString problem = storeRootProblem(root);
    // An empty problem text means the root is usable.
    if (problem.isEmpty())
        return true;
    complain(context + problem);
    return false;
}

outlook::Folder* settingFolder(outlook::PimStore& pim, FolderKind kind, bool read)
{
    namespace K = SettingKeys;
    QString path = ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind));
    // An empty value, whether unset or set to nothing, falls back to the kind's proposed default.
    if (path.isEmpty())
        path = OutlookSession::defaultPathOf(kind);
    try {
        outlook::Folder* folder = folderFromPath(pim, path);
        if (read) {
            // The items are read only so that the folder knows its skipped files; the result is
            // dropped.
            folder->items();
            warnSkipped(*folder);
        }
        return folder;
    } catch (const outlook::OutlookError& error) {
        complain(QStringLiteral("the %1 folder \"%2\": %3")
                     .arg(OutlookSession::nameOf(kind), path, error.message()));
        return nullptr;
    }
}

} // namespace cli
