#include "cli/Command.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace cli {

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"calendar", "List the events the calendar pane shows, or a contact's events",
         &calendarCommand},
        {"contacts", "List the contacts of the program's contacts folder from its cache",
         &contactsCommand},
        {"demo", "Fill the PIM store with made-up contacts, tasks, events, mail and journal",
         &demoCommand},
        {"items", "List the items of a folder of the PIM store", &itemsCommand},
        {"notes", "Back the notes up into readable files, or restore such a backup", &notesCommand},
        {"records", "Inspect record files (notes file, contacts caches, opportunities files)",
         &recordsCommand},
        {"tasks", "List the tasks the task pane shows, or a contact's tasks", &tasksCommand},
    };
    return list;
}

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void complain(const QString& text)
{
    const QByteArray bytes =
        (QStringLiteral("kestrova-tool: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString configuredStoreRoot()
{
    namespace K = SettingKeys;
    return ReadSetting(QLatin1String(K::App::Main), QLatin1String(K::Section::Main),
                       QLatin1String(K::StoreRoot), Application::defaultStoreRoot());
}

QString emptyStoreRootSetting()
{
    return QStringLiteral(
        "the \"Store Root\" setting is empty; give the store root with --store DIR");
}

int usageError(const char* command, const QString& problem, const QString& usage)
{
    complain(QLatin1String(command) + QStringLiteral(": ") + problem);
    const QByteArray text = usage.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return Usage;
}

Folder* resolveFolder(PimStore& pim, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2)
        throw OutlookError(QStringLiteral("the path names no folder; give the store and the "
                                          "folder, as in \"Personal Folders/Contacts\""));
    Folder* folder = pim.folders(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        folder = folder->folders(parts.at(i));
    return folder;
}

bool existingStoreRoot(QString& root)
{
    if (root.isEmpty() && (root = configuredStoreRoot()).isEmpty()) {
        complain(emptyStoreRootSetting());
        return false;
    }
    if (!QFileInfo(root).isDir()) {
        complain(
            QStringLiteral("there is no store root at %1").arg(QDir::toNativeSeparators(root)));
        return false;
    }
    return true;
}

} // namespace cli
