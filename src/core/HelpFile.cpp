/*
 * Maps windows to pages of the HTML manual under the install folder's help directory and opens
 * them with the desktop viewer. HelpPageFor looks a window up by objectName and then by class
 * name, and climbs to owning windows until something matches. OpenHelpPage splits off any anchor
 * and shows a notice on failure. InstallHelpKey adds one application-wide filter that sends plain
 * F1 through both.
 */
#include "core/HelpFile.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// The manual's contents page. OpenHelpFile opens it, and HelpPageFor returns it when no window on
// the way matches.
const QLatin1String ContentsPage("kt.html");

// Windows are matched by objectName first, as tests and the layout rules
// know them; the class name catches a window whose name was never set.
struct PageOfWindow
{
    const char* window;
    const char* page;
};

// Names are compared exactly and with case. A name not listed yields nothing, and HelpPageFor then
// tries the owning window.
constexpr PageOfWindow Pages[] = {
    {"MainForm", "main-window.html"},
    {"Editor", "editor.html"},
    {"SpellingDialog", "editor.html#spelling"},
    {"frmSearch", "search.html"},
    {"frmFind", "search.html#find"},
    {"frmLinkedFiles", "linked-files.html"},
    {"frmNewContact", "contacts.html#new-contact"},
    {"ContactWindow", "contacts.html#contact-window"},
    {"TaskWindow", "tasks.html#task-window"},
    {"AppointmentWindow", "calendar.html#event-window"},
    {"frmCalendar", "calendar.html#month-calendar"},
    {"FolderWindow", "main-window.html#lists"},
    {"JournalWindow", "main-window.html#lists"},
    {"frmPrintEnv", "envelopes.html"},
    {"LetterWindow", "letters.html"},
    {"MailWindow", "email.html"},
    {"LMPrefs", "preferences.html"},
    {"frmFolderLoc", "folders.html"},
    {"SyncProgress", "sync.html"},
    {"Report", "zb.html"},
    {"ZBPrefs", "zb.html#preferences"},
    {"frmAbout", "kt.html"},
};

QString pageNamed(const QString& name)
{
    if (name.isEmpty())
        return QString();
    for (const PageOfWindow& entry : Pages) {
        if (name == QLatin1String(entry.window))
            return QLatin1String(entry.page);
    }
    return QString();
}

class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+F1 stays "What's This?"; F1 with the keypad flag is still F1.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != 0)
            return false;
        auto* window = static_cast<QWidget*>(watched)->window();
        OpenHelpPage(window, HelpPageFor(window));
        // Taken here, so the parents the press would travel to do not open
        // the page a second time.
        return true;
    }
};

} // namespace

QString HelpPageFor(const QWidget* window)
{
    // Example: an unnamed QMessageBox owned by the Editor matches neither by name nor by class. w
    // becomes the box's window, the loop step moves to its parent, and that parent's window gives
    // editor.html.
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        const QWidget* top = w->window();
        QString page = pageNamed(top->objectName());
        if (page.isEmpty())
            page = pageNamed(QLatin1String(top->metaObject()->className()));
        if (!page.isEmpty())
            return page;
        w = top;
    }
    return ContentsPage;
}

void OpenHelpPage(QWidget* parent, const QString& page)
{
    // For "search.html#find", mark is 11, the file checked is help/search.html under the install
    // folder, and "find" becomes the URL fragment.
    const int mark = page.indexOf(QLatin1Char('#'));
    const QString file = mark < 0 ? page : page.left(mark);
    const QString help = QDir(AppPaths::installFolder()).filePath(QStringLiteral("help/") + file);
    if (QFileInfo::exists(help)) {
        QUrl url = QUrl::fromLocalFile(help);
        if (mark >= 0)
            url.setFragment(page.mid(mark + 1));
        // A missing file and a viewer that refuses the URL both end in the notice below, which
        // names the full path that was looked for.
        if (QDesktopServices::openUrl(url))
            return;
    }
    Dialogs::instance().notice(parent, QMessageBox::Information, AppInfo::programTitle(),
                               QStringLiteral("The help file could not be opened:\n") + help,
                               QMessageBox::Ok, QMessageBox::Ok);
}

void OpenHelpFile(QWidget* parent)
{
    OpenHelpPage(parent, ContentsPage);
}

void InstallHelpKey()
{
    // While the filter exists, repeated calls do nothing. The QPointer clears itself once the
    // filter is destroyed together with the application.
    static QPointer<HelpKeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}
