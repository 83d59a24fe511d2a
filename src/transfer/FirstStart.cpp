/*
 * Puts one welcome before the folder questions for the five folder kinds when no folder is set.
 * greetFirst wraps the session's ask callback. When the contacts question comes and needed finds
 * every folder setting empty, welcome shows four choices, and a true answer skips that question.
 * Standard makes the default folders and saves their settings. Existing links the folder of a
 * picked file under "Linked Folders" in the store, then sets the standard folders with the linked
 * one for its guessed kind. Demo fills the store with generated items and then sets the standard
 * folders. EachFolder or a closed dialog answers false, so the usual question follows.
 */
#include "transfer/FirstStart.h"

#include "core/AppInfo.h"
#include "core/BusyPointer.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"
#include "transfer/data/TransferLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FirstStart {

namespace {

namespace K = SettingKeys;

// The five kinds whose settings the welcome writes and needed reads, in this order.
constexpr FolderKind fiveKinds[] = {FolderKind::Contacts, FolderKind::Tasks, FolderKind::Calendar,
                                    FolderKind::Inbox, FolderKind::Journal};

// The store folders of other programs' folders are linked into: a store of
// its own, so the link can be named as a folder path.
const QString linkedStore = QStringLiteral("Linked Folders");

// Values are the indexes of the choices list in welcome, so the two must keep the same order.
enum Choice
{
    Standard,
    EachFolder,
    Existing,
    Demo,
};

void tell(QWidget* parent, const QString& text)
{
    Dialogs::instance().notice(parent, QMessageBox::Warning, AppInfo::programTitle(), text,
                               QMessageBox::Ok, QMessageBox::Ok);
}

// The five settings as the folder questions would propose them, each folder
// made when missing.
bool useStandardFolders(QWidget* parent, const QString& root)
{
    // Every folder is made before any setting is written, so a folder that cannot be made leaves
    // all settings as they were.
    for (const FolderKind kind : fiveKinds) {
        const QString path = OutlookSession::defaultPathOf(kind);
        if (!QDir(root).mkpath(path)) {
            tell(parent, QStringLiteral("The folder \"%1\" could not be made.")
                             .arg(QDir::toNativeSeparators(QDir(root).filePath(path))));
            return false;
        }
    }
    // A failed write stops here; settings written before it stay written.
    for (const FolderKind kind : fiveKinds)
        if (!WriteSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind),
                          OutlookSession::defaultPathOf(kind))) {
            tell(parent, QStringLiteral("The folder settings could not be saved."));
            return false;
        }
    return true;
}

// What a folder another program keeps holds, from the file the person
// picked in it.
FolderKind kindOfPicked(const QString& file)
{
    // A .vcf file is taken as contacts without reading it.
    if (QFileInfo(file).suffix().compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0)
        return FolderKind::Contacts;
    QFile picked(file);
    if (picked.open(QIODevice::ReadOnly)) {
        // Reads at most the first megabyte, upper-cased so markers in any case match. Tasks are
        // chosen only when there are tasks and no events; events, a mix, or a file that cannot be
        // opened all give Calendar.
        const QByteArray data = picked.read(1 << 20).toUpper();
        if (data.contains("BEGIN:VTODO") && !data.contains("BEGIN:VEVENT"))
            return FolderKind::Tasks;
    }
    return FolderKind::Calendar;
}

// Links the folder of a picked file into the store and makes it the folder
// of its kind; the other kinds get the standard folders. The folder itself
// is not touched.
bool useExistingFolder(QWidget* parent, OutlookSession& session, const QString& picked)
{
    outlook::PimStore* store = session.nameSpace();
    const QString root = store->rootPath();
    // Canonical, so it compares equal to the canonical target of an existing link below.
    const QString target = QFileInfo(picked).absoluteDir().canonicalPath();
    const FolderKind kind = kindOfPicked(picked);
    QDir linkDir(QDir(root).filePath(linkedStore));
    // Makes the link folder itself when it is missing, and succeeds when it is already there.
    if (!linkDir.mkpath(QStringLiteral("."))) {
        tell(parent, QStringLiteral("The folder \"%1\" could not be made.")
                         .arg(QDir::toNativeSeparators(linkDir.path())));
        return false;
    }
    // The store does not list hidden folders: a sync tool's ".contacts"
    // is linked as "contacts".
    QString base = QFileInfo(target).fileName();
    // Example: ".contacts" becomes "contacts"; a name made only of dots becomes empty and takes
    // the kind's name instead.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = OutlookSession::nameOf(kind);
    // A link already there to the same folder is used again.
    QString name = base;
    // Tries base, then "base 2", "base 3" and so on while the name is taken, counting a link whose
    // target is gone. Example: "contacts" linking elsewhere and "contacts 2" free gives "contacts
    // 2".
    for (int n = 2; QFileInfo(linkDir.filePath(name)).exists() ||
                    QFileInfo(linkDir.filePath(name)).isSymLink();
         ++n) {
        if (QFileInfo(linkDir.filePath(name)).canonicalFilePath() == target)
            break;
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    // Only a name that is not there yet gets a new link; a link found to reach target exists and
    // is kept.
    if (!QFileInfo(linkDir.filePath(name)).exists() &&
        !QFile::link(target, linkDir.filePath(name))) {
        tell(parent, QStringLiteral("The folder \"%1\" could not be linked into the store.")
                         .arg(QDir::toNativeSeparators(target)));
        return false;
    }
    // A folder path relative to the store root, with '/' between its parts.
    const QString path = linkedStore + QLatin1Char('/') + name;
    try {
        // Looked up only to prove the store can reach the link; the result is not kept.
        folderFromPath(*store, path);
    } catch (const outlook::OutlookError& error) {
        qCWarning(lcTransfer) << "linked folder not found:" << path << error.message();
        tell(parent, QStringLiteral("The folder \"%1\" could not be opened: %2")
                         .arg(QDir::toNativeSeparators(target), error.message()));
        return false;
    }
    // The standard folders are set first so that the setting written next replaces the one for the
    // picked kind; the other order would overwrite the link with the default.
    if (!useStandardFolders(parent, root))
        return false;
    return WriteSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind), path);
}

bool useDemoData(QWidget* parent, OutlookSession& session)
{
    const QString root = session.nameSpace()->rootPath();
    // The same counts go to the generator and to fill; the items are dated from Clock::today().
    const demo::Counts counts;
    try {
        // The busy pointer lasts only while the demo files are written.
        BusyPointer busy;
        demo::fill(root, demo::Generator(1, Clock::today(), counts), counts);
    } catch (const outlook::OutlookError& error) {
        tell(parent, QStringLiteral("The demo data could not be written: %1").arg(error.message()));
        return false;
    }
    // The settings then name the standard folders, each made if still missing.
    return useStandardFolders(parent, root);
}

} // namespace

// False as soon as any of the five settings holds text; only all five empty is a first start.
bool needed()
{
    for (const FolderKind kind : fiveKinds)
        if (!ReadSetting(K::App::Main, K::Section::Main, OutlookSession::pathKeyOf(kind)).isEmpty())
            return false;
    return true;
}

bool welcome(QWidget* parent, OutlookSession& session)
{
    // Without a store there is nowhere to make or link folders, so the usual questions run.
    if (!session.nameSpace())
        return false;
    const QStringList choices = {
        QStringLiteral("Use the standard folders"),
        QStringLiteral("Choose each folder"),
        QStringLiteral("Open an address book or calendar folder"),
        QStringLiteral("Start with demo data"),
    };
    const QString text =
        QStringLiteral("Welcome to %1.\n\n"
                       "Your contacts, tasks, calendar, inbox and journal are kept in folders of "
                       "vCard and iCalendar files. You can use the standard folders, choose each "
                       "folder yourself, open an address book or calendar folder that another "
                       "program (such as a sync tool) keeps, or start with made-up demo data to "
                       "look around.")
            .arg(AppInfo::applicationName());
    for (;;) {
        // EachFolder is the proposed choice; the answer is the index of the chosen line or any
        // other value when the dialog is closed.
        const int choice =
            Dialogs::instance().choose(parent, AppInfo::programTitle(), text, choices, EachFolder);
        switch (choice) {
        case Standard:
            if (useStandardFolders(parent, session.nameSpace()->rootPath()))
                return true;
            return false;
        case Existing: {
            const QString picked = Dialogs::instance().openFileName(
                parent, QStringLiteral("Pick any card or calendar file in the folder"),
                QDir::homePath(), QStringLiteral("Address books and calendars (*.vcf *.ics)"));
            // Cancelled: back to the welcome.
            if (picked.isEmpty())
                continue;
            return useExistingFolder(parent, session, picked);
        }
        case Demo:
            return useDemoData(parent, session);
        // EachFolder and any other answer give false, so the caller goes on with the questions.
        default:
            return false;
        }
    }
}

std::function<void(FolderKind)> greetFirst(QWidget* parent, OutlookSession& session,
                                           std::function<void(FolderKind)> ask)
{
    // session is captured by reference, so it must outlive the returned function; ask is moved
    // into it.
    return [parent, &session, ask = std::move(ask)](FolderKind kind) {
        // The set-up asks for the contacts first; an empty set of settings
        // there is a first start.
        if (kind == FolderKind::Contacts && needed() && welcome(parent, session))
            return;
        // Every other kind, and a contacts question the welcome did not settle, goes to the
        // original ask.
        ask(kind);
    };
}

} // namespace FirstStart
