// The names of the folder kinds, apart from the session so that a program
// that only reads settings can use them without the rest of it.

#include "core/SettingKeys.h"
#include "session/OutlookSession.h"

#include <iterator>

namespace K = SettingKeys;

namespace {

// What the settings and the texts call each kind, in the order of FolderKind.
struct KindNames
{
    FolderKind kind;
    const char* name;
    const char* pathKey;
    const char* defaultPath;
    const char* templateFile;
};

constexpr KindNames kindNames[] = {
    {FolderKind::Contacts, "Contacts", K::ContactFolder, "Personal Folders/Contacts",
     K::ContactsTemplateFile},
    {FolderKind::Tasks, "Tasks", K::TaskFolder, "Personal Folders/Tasks", K::TasksTemplateFile},
    {FolderKind::Calendar, "Calendar", K::CalendarFolder, "Personal Folders/Calendar",
     K::CalendarTemplateFile},
    {FolderKind::Inbox, "Inbox", K::InboxFolder, "Personal Folders/Inbox", K::InboxTemplateFile},
    {FolderKind::Journal, "Journal", K::JournalFolder, "Personal Folders/Journal",
     K::JournalTemplateFile},
    // The secondary contacts folder is proposed where the first one usually is.
    {FolderKind::Contacts2, "Contacts2", K::ContactFolder2, "Personal Folders/Contacts",
     K::Contacts2TemplateFile},
};

constexpr bool tableInKindOrder()
{
    for (std::size_t i = 0; i < std::size(kindNames); ++i)
        if (std::size_t(kindNames[i].kind) != i)
            return false;
    return std::size(kindNames) == std::size_t(FolderKind::Contacts2) + 1;
}
static_assert(tableInKindOrder(), "kindNames must list every FolderKind in its order");

const KindNames& namesOf(FolderKind kind)
{
    return kindNames[std::size_t(kind)];
}

} // namespace

QString OutlookSession::pathKeyOf(FolderKind kind)
{
    return QString::fromLatin1(namesOf(kind).pathKey);
}

QString OutlookSession::defaultPathOf(FolderKind kind)
{
    return QString::fromLatin1(namesOf(kind).defaultPath);
}

QString OutlookSession::templateFileOf(FolderKind kind)
{
    return QString::fromLatin1(namesOf(kind).templateFile);
}

QString OutlookSession::nameOf(FolderKind kind)
{
    return QString::fromLatin1(namesOf(kind).name);
}
