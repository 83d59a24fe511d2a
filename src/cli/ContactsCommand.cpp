// kestrova-tool contacts: list the active contacts folder's contacts from its
// contacts cache, as the program's contact list shows them.

#include "cli/Command.h"
#include "contacts/ContactOrder.h"
#include "contacts/ContactsCache.h"
#include "core/AppPaths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"

#include <QDir>
#include <cstdio>
#include <optional>

namespace cli {

namespace {

namespace K = SettingKeys;

QString usage()
{
    // The help shows the store root now configured, in native separators, as the --store default.
    return QStringLiteral(
               "Usage: kestrova-tool contacts [--company NAME | --no-company] [--rescan]\n"
               "                              [--store DIR] [--json]\n"
               "\n"
               "List the contacts of the program's contacts folder (the \"ContactFolder\"\n"
               "setting) from its contacts cache, in the order of the program's contact\n"
               "list, one a line: the File As name, the company and the contact key,\n"
               "separated by tabs. Inside a name a tab, line feed, carriage return and\n"
               "backslash are written \\t, \\n, \\r and \\\\. A missing cache is built from\n"
               "the folder first, as the program builds it.\n"
               "\n"
               "  --company NAME  only the contacts of that company (exact, case and all)\n"
               "  --no-company    only the contacts without a company\n"
               "  --rescan        build the cache afresh from the folder first\n"
               "  --store DIR     the store root (default: the program's, now %1)\n"
               "  --json          a JSON array instead, one object per contact: \"fileAs\",\n"
               "                  \"company\" and \"contactKey\" (not escaped)\n"
               "\n"
               "The cache lives beside the notes file (the \"Notes DB File\" setting).\n"
               "Exit status: 0 success, 1 the folder or the cache could not be read or\n"
               "written, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(configuredStoreRoot()));
}

int wrongUsage(const QString& problem)
{
    return usageError("contacts", problem, usage());
}

QString readMain(const char* key)
{
    // An unset key reads as the empty default, which the caller takes as no folder chosen.
    return ReadSetting(QLatin1String(K::App::Main), QLatin1String(K::Section::Main),
                       QLatin1String(key), QString());
}

// The folder of the notes file, where the program keeps its contacts caches.
QString notesFolder()
{
    return AppPaths::folderOf(AppPaths::notesFile());
}

} // namespace

int contactsCommand(const QStringList& arguments)
{
    QString root;
    std::optional<QString> company;
    bool noCompany = false;
    bool rescan = false;
    bool json = false;
    // Flags may come in any order; a repeated --company or --store keeps its last value, and
    // anything unknown stops with status 2.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument == QLatin1String("--rescan")) {
            rescan = true;
        } else if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument == QLatin1String("--no-company")) {
            noCompany = true;
        } else if (argument == QLatin1String("--company") || argument == QLatin1String("--store")) {
            if (++i >= arguments.size())
                return wrongUsage(QStringLiteral("%1 needs a value").arg(argument));
            if (argument == QLatin1String("--company"))
                company = arguments.at(i);
            else
                root = arguments.at(i);
        } else {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        }
    }
    // Checked after the loop, so the order the two flags came in does not matter.
    if (company && noCompany)
        return wrongUsage(QStringLiteral("--company and --no-company exclude each other"));
    const QString path = readMain(K::ContactFolder);
    // Without the folder setting there is no cache to name, so the command stops before opening
    // the store.
    if (path.isEmpty()) {
        complain(QStringLiteral("contacts: no contacts folder is set (the \"ContactFolder\" "
                                "setting); start the program once to choose one"));
        return Failure;
    }

    ContactsCache cache(ContactsCache::fileFor(notesFolder(), path));
    // A rebuild happens when asked for, when the cache file is missing, or when it exists but is
    // unusable; otherwise the store is never opened and the cache is listed as it stands.
    if (rescan || !cache.exists() || !cache.isUsable()) {
        // The running program rebuilds and reads this cache itself; one
        // replaced under it would leave it showing rows that are gone.
        // Listing from the cache it keeps always works.
        if (AppPaths::programRunning()) {
            complain(QStringLiteral("contacts: Kestrova is running and keeps the contacts cache "
                                    "%1 itself; use its Rescan, or close it first")
                         .arg(QDir::toNativeSeparators(cache.path())));
            return Failure;
        }
        // The folder must resolve before the old cache is given up.
        if (!readableStoreRoot(root, QStringLiteral("contacts: ")))
            return Failure;
        // The store and its index are opened only for a rebuild.
        outlook::PimStore pim(root);
        pim.useIndex();
        try {
            outlook::Folder* folder = folderFromPath(pim, path);
            // A folder that cannot be read leaves the cache as it was.
            cache.build(folder, &OutlookSession::contactKeyOf);
            // listable() after build tells an unreadable folder from an empty one; the command
            // then fails instead of listing the old cache.
            if (!folder->listable()) {
                complain(QStringLiteral("contacts: \"%1\": the folder cannot be read; the "
                                        "contacts cache is left as it was")
                             .arg(path));
                return Failure;
            }
            // Skipped files are reported only after a rebuild, since listing from an existing
            // cache never reads the folder.
            warnSkipped(*folder);
        } catch (const outlook::OutlookError& error) {
            complain(QStringLiteral("contacts: \"%1\": %2").arg(path, error.message()));
            return Failure;
        }
        // A build whose file could not be written leaves the cache unusable, so nothing is listed
        // from it.
        if (!cache.isUsable()) {
            complain(QStringLiteral("contacts: cannot write the contacts cache %1")
                         .arg(QDir::toNativeSeparators(cache.path())));
            return Failure;
        }
    }

    // names is filled in the same order as contacts, so each position sorted returns indexes both.
    const std::vector<CachedContact> contacts = cache.load();
    QStringList names;
    names.reserve(qsizetype(contacts.size()));
    for (const CachedContact& contact : contacts)
        names.append(contact.fileAs);

    QString out;
    QJsonArray rows;
    // Positions come in the order the program's contact list sorts File As names.
    for (const int i : ContactOrder::sorted(names)) {
        const CachedContact& contact = contacts[size_t(i)];
        ContactIdentity identity;
        // An identity that does not parse is dropped by either company filter; with no filter its
        // row is still listed.
        const bool parsed = ContactIdentity::parse(contact.identity, identity);
        // The company filter goes by the identity's company, as the list's does.
        if (company && (!parsed || identity.company != *company))
            continue;
        if (noCompany && (!parsed || !identity.company.isEmpty()))
            continue;
        if (json) {
            // The company written out is the cache's own field, while the filter compared the
            // identity's company.
            rows.append(QJsonObject{{QStringLiteral("fileAs"), contact.fileAs},
                                    {QStringLiteral("company"), contact.company},
                                    {QStringLiteral("contactKey"), identity.contactKey}});
            continue;
        }
        out += escaped(contact.fileAs) + QLatin1Char('\t') + escaped(contact.company) +
               QLatin1Char('\t') + escaped(identity.contactKey) + QLatin1Char('\n');
        // Text output is printed in chunks once past 65536 characters, so a large folder is not
        // held as one string; JSON is built whole.
        if (out.size() > 65536) {
            print(out);
            out.clear();
        }
    }
    // In JSON mode out is still empty here, and becomes the compact array and a line feed.
    if (json)
        out = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n');
    // With no matching contact, text output is empty and JSON is [], and both end with status 0.
    print(out);
    return Success;
}

} // namespace cli
