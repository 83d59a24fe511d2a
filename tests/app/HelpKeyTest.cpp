/*
 * Tests the F1 help key and the help pages it opens. initTestCase installs the key twice and sends
 * every file address through QDesktopServices to an OpenedUrls object, which records it instead of
 * opening it; init empties that record before each test. Tests show windows built by makeWindow,
 * press keys and compare the page opened. They also cover a message box taking its parent window's
 * page, other keys opening nothing, the Help Contents action, a missing page reported in a notice
 * rather than opened, and a scan of every shipped page for links to missing files, pictures or
 * anchors.
 */
#include "core/AppPaths.h"
#include "core/HelpFile.h"
#include "core/MessageBox.h"
#include "core/ScriptedDialogs.h"
#include "editor/Editor.h"
#include "frame/MainForm.h"
#include "notes/frmFind.h"
#include "notes/frmLinkedFiles.h"
#include "notes/frmSearch.h"
#include "support/TestMain.h"
#include "tracker/ZBPrefs.h"

#include <QAction>
#include <QDesktopServices>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <QUrl>
#include <memory>

// Stands in for the desktop's browser: every file address the program asks
// to open lands here instead.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were asked for; each test expects exactly one per F1 press, or
    // none.
    QList<QUrl> urls;

public slots:
    // Has to stay a slot named "open": setUrlHandler is given this name, and QDesktopServices
    // calls it by name with each address.
    void open(const QUrl& url) { urls << url; }
};

namespace {

QString helpFolder()
{
    // Pages are looked up in the "help" folder under the install folder; the tests compare against
    // this path.
    return QDir(AppPaths::installFolder()).filePath(QStringLiteral("help"));
}

// "page.html#place" as the manual's pages name each other.
QString pageOf(const QUrl& url)
{
    // Keeps only the file name and any anchor, for example "search.html#find"; the folder is
    // checked on its own.
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    return url.hasFragment() ? name + QLatin1Char('#') + url.fragment() : name;
}

// Kinds this test can build get their real class. Any other kind gets a plain widget whose object
// name is the kind, so those rows show that the help key picks a page by the window's object name
// alone.
std::unique_ptr<QWidget> makeWindow(const QString& kind, QTextEdit* findTarget)
{
    if (kind == QLatin1String("MainForm"))
        return std::make_unique<MainForm>();
    if (kind == QLatin1String("Editor"))
        return std::make_unique<Editor>(EditorHost{}, QByteArray());
    if (kind == QLatin1String("frmSearch"))
        return std::make_unique<frmSearch>();
    if (kind == QLatin1String("frmFind"))
        return std::make_unique<frmFind>(findTarget);
    if (kind == QLatin1String("frmLinkedFiles"))
        return std::make_unique<frmLinkedFiles>(QStringLiteral("Call notes"), QString());
    if (kind == QLatin1String("ZBPrefs"))
        return std::make_unique<ZBPrefs>();
    auto plain = std::make_unique<QWidget>();
    plain->setObjectName(kind);
    return plain;
}

QStringList idsIn(const QString& html)
{
    QStringList ids;
    // Built once. It matches only double-quoted id values, so an id written in single quotes would
    // be missed.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(html); it.hasNext();)
        ids << it.next().captured(1);
    return ids;
}

} // namespace

class HelpKeyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void f1OpensThePageOfTheWindowInFront_data();
    void f1OpensThePageOfTheWindowInFront();
    void aMessageBoxLeadsToItsWindowsPage();
    void otherKeysOpenNothing_data();
    void otherKeysOpenNothing();
    void helpContentsOpensTheContentsPage();
    void aMissingPageIsReportedNotOpened();
    void everyLinkOfTheManualLeadsSomewhere();

private:
    OpenedUrls m_opened;
};

void HelpKeyTest::initTestCase()
{
    InstallHelpKey();
    // A second call must not make F1 open two pages.
    InstallHelpKey();
    // Every "file" address the program opens now reaches m_opened.open; cleanupTestCase takes this
    // handler away again.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
}

void HelpKeyTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void HelpKeyTest::init()
{
    // Emptied before each test, so each count below covers only that test's key presses.
    m_opened.urls.clear();
}

void HelpKeyTest::f1OpensThePageOfTheWindowInFront_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::newRow("main window") << "MainForm"
                                 << "main-window.html";
    QTest::newRow("editor") << "Editor"
                            << "editor.html";
    QTest::newRow("text search") << "frmSearch"
                                 << "search.html";
    QTest::newRow("find/replace") << "frmFind"
                                  << "search.html#find";
    QTest::newRow("linked files") << "frmLinkedFiles"
                                  << "linked-files.html";
    QTest::newRow("tracker preferences") << "ZBPrefs"
                                         << "zb.html#preferences";
    // Windows made elsewhere are known by their names alone.
    QTest::newRow("tracker") << "Report"
                             << "zb.html";
    QTest::newRow("envelope") << "frmPrintEnv"
                              << "envelopes.html";
    QTest::newRow("letter") << "LetterWindow"
                            << "letters.html";
    QTest::newRow("preferences") << "LMPrefs"
                                 << "preferences.html";
    QTest::newRow("folder location") << "frmFolderLoc"
                                     << "folders.html";
    QTest::newRow("task item") << "TaskWindow"
                               << "tasks.html#task-window";
    QTest::newRow("event item") << "AppointmentWindow"
                                << "calendar.html#event-window";
    QTest::newRow("contact item") << "ContactWindow"
                                  << "contacts.html#contact-window";
    QTest::newRow("mail item") << "MailWindow"
                               << "email.html";
    QTest::newRow("unknown window") << "SomethingNew"
                                    << "kt.html";
}

void HelpKeyTest::f1OpensThePageOfTheWindowInFront()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    QTextEdit note;
    std::unique_ptr<QWidget> shown = makeWindow(window, &note);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // The key goes to the focused child when there is one, since F1 must work wherever focus sits
    // in the window.
    QWidget* target = shown->focusWidget() ? shown->focusWidget() : shown.get();
    QTest::keyClick(target, Qt::Key_F1);

    // Exactly one address; the double install in initTestCase would show up here as two.
    QCOMPARE(m_opened.urls.size(), 1);
    const QUrl url = m_opened.urls.first();
    QCOMPARE(pageOf(url), page);
    // The page is one the program ships, with the place the address names.
    QFile file(url.toLocalFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(url.toLocalFile()));
    // The page must lie directly in the help folder; both sides are absolute paths, so relative
    // forms cannot differ.
    QCOMPARE(QFileInfo(file.fileName()).absolutePath(), QFileInfo(helpFolder()).absoluteFilePath());
    // An anchor must match an id on the page it names, or the browser would open the page at its
    // top.
    if (url.hasFragment())
        QVERIFY2(idsIn(QString::fromUtf8(file.readAll())).contains(url.fragment()),
                 qPrintable(page));
}

void HelpKeyTest::aMessageBoxLeadsToItsWindowsPage()
{
    frmSearch search;
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    // The message box's parent is the search window, so F1 on the box must open the search page,
    // not the contents page.
    MessageBox box(&search);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_F1);
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(pageOf(m_opened.urls.first()), QStringLiteral("search.html"));
}

void HelpKeyTest::otherKeysOpenNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Only bare F1 opens help: F2, and F1 with Shift or Ctrl, must all open nothing.
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier);
}

void HelpKeyTest::otherKeysOpenNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    frmSearch search;
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    QTest::keyClick(&search, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_opened.urls.isEmpty());
}

void HelpKeyTest::helpContentsOpensTheContentsPage()
{
    MainForm form;
    // Found by its object name, so renaming the action fails this test.
    auto* contents = form.findChild<QAction*>(QStringLiteral("mHelpContents"));
    QVERIFY(contents);
    contents->trigger();
    QCOMPARE(m_opened.urls.size(), 1);
    QCOMPARE(pageOf(m_opened.urls.first()), QStringLiteral("kt.html"));
}

void HelpKeyTest::aMissingPageIsReportedNotOpened()
{
    ScriptedDialogs::Install dialogs;
    // The notice is answered with Ok by script, so the test does not wait for a person.
    dialogs->expectNotice(QMessageBox::Ok);
    // No parent window is given. The notice names only the file, with the "#top" anchor left out
    // of the path.
    OpenHelpPage(nullptr, QStringLiteral("no-such-page.html#top"));
    QVERIFY(m_opened.urls.isEmpty());
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices().first().text,
             QStringLiteral("The help file could not be opened:\n") +
                 QDir(helpFolder()).filePath(QStringLiteral("no-such-page.html")));
}

// Every page the manual links to, every picture it shows and every place on
// a page a link names must be there: a renamed page or picture shows up here
// instead of as a broken page in a person's browser.
void HelpKeyTest::everyLinkOfTheManualLeadsSomewhere()
{
    const QDir help(helpFolder());
    // Only HTML files directly in the help folder; kt.html must be among them, as the contents
    // page opened above.
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.contains(QStringLiteral("kt.html")));
    QHash<QString, QStringList> idsOfPage;
    QHash<QString, QString> textOfPage;
    // Every page is read before any link is checked, so a link to a later page can be tested
    // against that page's ids.
    for (const QString& page : pages) {
        QFile file(help.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        textOfPage[page] = QString::fromUtf8(file.readAll());
        idsOfPage[page] = idsIn(textOfPage[page]);
    }
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]+)\""));
    QStringList broken;
    for (const QString& page : pages) {
        for (auto it = link.globalMatch(textOfPage[page]); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.contains(QLatin1String("://")) ||
                target.startsWith(QLatin1String("mailto:")))
                continue;
            // Split at the first '#': "search.html#find" gives file "search.html" and place
            // "find"; "#top" has an empty file and names a place on the same page.
            const int mark = target.indexOf(QLatin1Char('#'));
            const QString file = mark < 0 ? target : target.left(mark);
            const QString place = mark < 0 ? QString() : target.mid(mark + 1);
            const QString named = file.isEmpty() ? page : file;
            // A picture or other file is checked for existence only. An anchor is checked only
            // when its file is one of the HTML pages read above.
            if (!QFileInfo::exists(help.filePath(named)))
                broken << page + QStringLiteral(" -> ") + target;
            else if (!place.isEmpty() && idsOfPage.contains(named) &&
                     !idsOfPage[named].contains(place))
                broken << page + QStringLiteral(" -> ") + target;
        }
    }
    // All broken links are reported together, one per line, in a single failure.
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

KESTROVA_TEST_MAIN(HelpKeyTest)
#include "HelpKeyTest.moc"
