/*
 * Makes one store per process in the scratch folder and drops a fuzzed file into one of its
 * folders, the way an exported address book or calendar arrives. checkSharedFile gathers the items
 * the folder reads from that file. It edits the first item and deletes the last. After each step
 * it splits the file into its parts again and compares them with othersKept. Cleanup removes a
 * single item's file when an input ends, and aborts if it cannot.
 */
#include "FuzzStore.h"

#include "FuzzSupport.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/Item.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <QFile>
#include <QSet>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

outlook::PimStore& store()
{
    // Made after the scratch folder, so removed before it at exit.
    static outlook::PimStore pim(scratchPath(QStringLiteral("stores")));
    // The comma expression runs ensureDefaultStore only on the first call, as part of the static
    // initialisation.
    static const bool laidOut = (pim.ensureDefaultStore(), true);
    (void)laidOut;
    return pim;
}

outlook::Folder* folder(const QString& name)
{
    return store().folders(QStringLiteral("Personal Folders"))->folders(name);
}

namespace {

// The items' bytes of data, in file order.
QList<QByteArray> partsOf(const QByteArray& data, outlook::FileForm form)
{
    QList<QByteArray> bytes;
    for (const outlook::FilePart& part : outlook::splitParts(data, form))
        bytes.append(part.bytes(data));
    return bytes;
}

// True when after is before with one entry changed (changed) or taken out.
bool othersKept(const QList<QByteArray>& before, const QList<QByteArray>& after, bool changed)
{
    // A change keeps the count and a removal drops it by one; for example, three parts before a
    // deletion must leave two.
    if (after.size() != before.size() - (changed ? 0 : 1))
        return false;
    int differences = 0;
    for (qsizetype i = 0, j = 0; i < before.size(); ++i) {
        if (j < after.size() && before.at(i) == after.at(j)) {
            ++j;
        } else {
            ++differences;
            // On a change the replaced entry in after is skipped; on a removal j waits, so before
            // [A,B,C] and after [A,C] line up with one difference.
            j += changed ? 1 : 0;
        }
    }
    return differences <= 1;
}

} // namespace

void checkSharedFile(const QByteArray& input, const QString& folderName, const QString& fileName)
{
    outlook::Folder* target = folder(folderName);
    const QString path = target->path() + QLatin1Char('/') + fileName;
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    }
    const outlook::FileForm form = outlook::fileFormOf(fileName);
    std::vector<std::shared_ptr<outlook::Item>> items;
    QSet<QString> keys;
    for (const auto& item : target->items())
        if (item->fileName() == fileName) {
            items.push_back(item);
            keys.insert(item->entryId());
        }
    // Two items sharing an entryId would collapse in the set and make the sizes differ.
    FUZZ_CHECK(int(keys.size()) == int(items.size()));
    FUZZ_CHECK(items.size() <= size_t(outlook::splitParts(input, form).size()));
    try {
        if (!items.empty()) {
            const QList<QByteArray> before = partsOf(readFile(path), form);
            items.front()->setSubject(QStringLiteral("Edited by the fuzzer"));
            items.front()->save();
            const QByteArray edited = readFile(path);
            FUZZ_CHECK(othersKept(before, partsOf(edited, form), true));
            FUZZ_CHECK(target->findItem(items.front()->itemKey())->subject() ==
                       QStringLiteral("Edited by the fuzzer"));
            items.back()->Delete();
            // With a single part, deleting its item removes the whole file.
            FUZZ_CHECK(QFile::exists(path) == (before.size() > 1));
            if (before.size() > 1)
                FUZZ_CHECK(othersKept(partsOf(edited, form), partsOf(readFile(path), form), false));
        }
    } catch (const outlook::OutlookError&) {
        // The documented failure: the caller shows a message.
    }
    // Runs even when an OutlookError cut the checks short, so the next input starts without this
    // file.
    QFile::remove(path);
    (void)target->items(); // forget the file before the next input
}

Cleanup::~Cleanup()
{
    // A Cleanup holding no item has nothing to delete.
    if (!m_item)
        return;
    try {
        m_item->Delete();
    } catch (const outlook::OutlookError& e) {
        // A file left behind would change what the next input sees.
        std::fprintf(stderr, "cannot clean up: %s\n", e.what());
        std::abort();
    }
}

} // namespace fuzz
