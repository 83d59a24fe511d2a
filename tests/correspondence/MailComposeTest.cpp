// E-mail to the selected contact from the chosen template, the template
// chooser, and what the message window's Send does with the message.

#include "core/AppPaths.h"
#include "core/ScriptedDialogs.h"
#include "correspondence/MailCommands.h"
#include "notes/NotesFixture.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/windows/ItemWindow.h"
#include "platform/outlook/windows/MailWindow.h"
#include "support/TestMain.h"

#include <KMime/Message>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrlQuery>

namespace {

// A template with a subject and body of its own, and headers that must
// reach the new message.
const QByteArray SalesTemplate = "MIME-Version: 1.0\r\n"
                                 "Content-Type: text/plain; charset=utf-8\r\n"
                                 "X-Campaign: spring\r\n"
                                 "Cc: desk@example.com\r\n"
                                 "Subject: Spring offer\r\n"
                                 "To: old@example.com\r\n"
                                 "\r\n"
                                 "Our spring prices.\r\n";

// Receives the mailto: URLs that QDesktopServices would otherwise pass to the desktop. A test
// registers it as the handler for that scheme and reads the list afterwards, so no real mail
// program is started.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    // This must stay a slot, because setUrlHandler invokes the handler by method name ("handle")
    // through Qt's meta-object system.
    void handle(const QUrl& url) { urls.append(url); }

public:
    // One entry per hand-over, in order; each Send test expects exactly one or none.
    QList<QUrl> urls;
};

// Each test builds its own fixture, so every test gets a fresh store holding the Lee contact and a
// fresh set of scripted dialog answers.
struct MailFixture : NotesFixture
{
    // Scripted answers for every dialog the commands raise while the fixture lives. Tests queue
    // expectations on it before a command and read what was asked afterwards.
    ScriptedDialogs::Install dialogs;

    MailFixture()
    {
        // Two e-mail addresses and a web page give kind rows 0, 1 and 3 distinct entries to pick,
        // which composesFromTemplate_data relies on.
        add("c3", "Lee, Ann", "Lee Trading", [](outlook::ContactItem& c) {
            c.setFullName("Ann Lee");
            c.setEmailAddress(1, "ann@example.com");
            c.setEmailAddress(2, "ann.lee@home.example");
            c.setWebPage("https://lee.example");
        });
    }
    ~MailFixture()
    {
        // Item windows go before the store they show.
        const QList<ItemWindow*> windows = ItemWindow::openWindows();
        qDeleteAll(windows);
    }
    // Writes into the session directory and returns the path even when writing failed, with only a
    // warning. A failure then shows up later as a wrong or unusable template, not here.
    QString writeFile(const QString& name, const QByteArray& data)
    {
        const QString path = session.dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qWarning() << "cannot write" << path;
        return path;
    }
    // False when the program does not start or the selection does not land on Ann Lee; tests wrap
    // it in QVERIFY so they stop before commanding the wrong contact.
    bool startOnLee()
    {
        if (!start())
            return false;
        select("Lee, Ann");
        return current().fullName == "Ann Lee";
    }
    // Returns the first message window among the open item windows, or nullptr when none is open;
    // unusableTemplate uses the nullptr to prove that nothing opened.
    MailWindow* shownMail()
    {
        for (ItemWindow* window : ItemWindow::openWindows())
            if (auto* mail = qobject_cast<MailWindow*>(window))
                return mail;
        return nullptr;
    }
    // Returns file names only, without the folder, so callers join them with the folder path
    // before opening them.
    static QStringList emlFiles(const QString& folder)
    {
        return QDir(folder).entryList({"*.eml"}, QDir::Files);
    }
    // The "<unset>" default tells an absent setting apart from one written as an empty string,
    // which choosesTemplate compares against.
    QString templateSetting()
    {
        return ReadSetting("Kestrova", "Main", "Inbox Template File", QString("<unset>"));
    }
    QString menuCaption() { return form().menus().action("mFilesTemplates")->text(); }
    QString kindTooltip() { return find<QComboBox>("cboEmail")->toolTip(); }
};

// Finds a descendant by object name and returns nullptr when none matches, so a renamed widget
// fails at the dereference in the test.
template <typename W> W* child(QWidget* w, const char* name)
{
    return w->findChild<W*>(QString::fromLatin1(name));
}

} // namespace

class MailComposeTest : public QObject
{
    Q_OBJECT
private slots:
    // The message goes to the address the details pane shows, with the
    // full name when asked for; the template gives everything but its
    // subject and body.
    void composesFromTemplate_data()
    {
        // fullName is the setting for putting the name before the address, kind is the kind list
        // row, and to lists the To texts that are accepted; any one of them passes.
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("to");
        // A message file keeps standard addresses: the name-and-address
        // form may come back in the standard one.
        QTest::newRow("name and first address")
            << "Yes" << 0
            << QStringList{"Ann Lee[smtp:ann@example.com]", "Ann Lee <ann@example.com>"};
        QTest::newRow("bare address") << "No" << 0 << QStringList{"ann@example.com"};
        QTest::newRow("second address") << "No" << 1 << QStringList{"ann.lee@home.example"};
        // A web page is no address to write to.
        QTest::newRow("web page row") << "Yes" << 3 << QStringList{""};
    }
    void composesFromTemplate()
    {
        QFETCH(QString, fullName);
        QFETCH(int, kind);
        QFETCH(QStringList, to);
        MailFixture f;
        WriteSetting("Kestrova", "Main", "FullName on eMail", fullName);
        WriteSetting("Kestrova", "Main", "Inbox Template File",
                     f.writeFile("Sales Letter.oft", SalesTemplate));
        QVERIFY(f.startOnLee());
        // Chooses which of the contact's entries the message is addressed to, before the command
        // reads it.
        f.find<QComboBox>("cboEmail")->setCurrentIndex(kind);

        f.form().dispatchToolButton(Tool::EmailContact);

        MailWindow* w = f.shownMail();
        QVERIFY(w);
        QVERIFY(w->isDraft());
        // QVERIFY2 prints the actual To text when it matches none of the accepted forms.
        QVERIFY2(to.contains(child<QLineEdit>(w, "To")->text()),
                 qPrintable(child<QLineEdit>(w, "To")->text()));
        QCOMPARE(child<QLineEdit>(w, "Subject")->text(), QString());
        QCOMPARE(child<QPlainTextEdit>(w, "Body")->toPlainText(), QString());
        // No notice is raised: a readable template composes silently.
        QVERIFY(f.dialogs->notices().isEmpty());

        // Saving writes the draft into the Inbox folder as one .eml file. The raw bytes show that
        // the template's own header and Cc address survive, while its subject and body text do
        // not.
        w->saveAction()->trigger();
        const QStringList saved = MailFixture::emlFiles(f.folderDir("Inbox"));
        QCOMPARE(saved.size(), 1);
        QFile file(f.folderDir("Inbox") + "/" + saved.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("X-Campaign: spring"));
        QVERIFY(bytes.contains("desk@example.com"));
        QVERIFY(!bytes.contains("Spring offer"));
        QVERIFY(!bytes.contains("spring prices"));
    }

    // A template that cannot give a message is named in a message; no
    // window opens and nothing is written or changed.
    void unusableTemplate_data()
    {
        // Empty content means no file is written. "missing" names a path under a directory that
        // does not exist, and "a folder" gets a directory created at its path instead.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << "gone/Inbox.oft" << QByteArray();
        QTest::newRow("not a message") << "words.oft" << QByteArray("just some words\n");
        QTest::newRow("a contact") << "card.oft"
                                   << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\n"
                                                 "END:VCARD\r\n");
        QTest::newRow("a folder") << "folder.oft" << QByteArray();
    }
    void unusableTemplate()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        MailFixture f;
        // The path is built even when nothing is written there, so the notice and the setting can
        // be compared with it.
        QString path = f.session.dir.filePath(file);
        if (!content.isEmpty())
            path = f.writeFile(file, content);
        else if (file == "folder.oft")
            QVERIFY(QDir().mkpath(path));
        WriteSetting("Kestrova", "Main", "Inbox Template File", path);
        QVERIFY(f.startOnLee());
        // Exactly one notice is expected, and it is answered with OK.
        f.dialogs->expectNotice(QMessageBox::Ok);

        f.menu("mContactsEmail");

        QVERIFY(!f.shownMail());
        QCOMPARE(f.dialogs->notices().size(), 1);
        // The notice must name the template path.
        QVERIFY2(f.dialogs->notices().first().text.contains(path),
                 qPrintable(f.dialogs->notices().first().text));
        // The setting keeps the unusable path rather than being cleared.
        QCOMPARE(f.templateSetting(), path);
        QVERIFY(MailFixture::emlFiles(f.folderDir("Inbox")).isEmpty());
    }

    // The chooser keeps a readable template's path, or nothing for None;
    // the menu entry and the kind list's tooltip name it. Cancelling, or a
    // file that cannot be read, leaves everything as it was.
    void choosesTemplate_data()
    {
        // startWithSales points the setting at the sales template before start. keepsSales says
        // whether the setting holds that path afterwards, and name is the template name shown in
        // the menu and the tooltip.
        QTest::addColumn<bool>("startWithSales");
        QTest::addColumn<QString>("choice"); // "sales", "none", "gone" or "" (cancel)
        QTest::addColumn<bool>("keepsSales");
        QTest::addColumn<QString>("name");
        QTest::newRow("a template") << false << "sales" << true << "Sales Letter";
        QTest::newRow("None clears") << true << "none" << false << "None";
        QTest::newRow("cancel") << true << "" << true << "Sales Letter";
        // A chosen file that does not exist brings one notice and leaves the setting empty, as it
        // began.
        QTest::newRow("missing file") << false << "gone" << false << "None";
    }
    void choosesTemplate()
    {
        QFETCH(bool, startWithSales);
        QFETCH(QString, choice);
        QFETCH(bool, keepsSales);
        QFETCH(QString, name);
        MailFixture f;
        const QString sales = f.writeFile("Sales Letter.oft", SalesTemplate);
        WriteSetting("Kestrova", "Main", "Inbox Template File", startWithSales ? sales : "");
        QVERIFY(f.startOnLee());
        // None.oft comes from the application's data files; choosing it clears the setting instead
        // of storing its path.
        const QString none = AppPaths::dataFile("eMail Templates/None.oft");
        QVERIFY(QFileInfo::exists(none));
        // An empty name from the open-file dialog stands for Cancel.
        const QString chosen = choice == "sales"  ? sales
                               : choice == "none" ? none
                               : choice == "gone" ? f.session.dir.filePath("Gone.oft")
                                                  : QString();
        f.dialogs->expectOpenFileName(chosen);
        if (choice == "gone")
            f.dialogs->expectNotice(QMessageBox::Ok);

        f.menu("mFilesTemplates");

        const auto& asked = f.dialogs->openFileRequests();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().caption,
                 QString("Select an existing file ... Open 'None' for 'No Template'."));
        // The dialog opens in the current template's folder, or in the None file's folder when no
        // template is set, with "None" as the proposed file name.
        QCOMPARE(asked.first().dir,
                 QDir(startWithSales ? f.session.dir.path() : QFileInfo(none).absolutePath())
                     .filePath("None"));
        QCOMPARE(f.templateSetting(), keepsSales ? sales : QString());
        // The shown name is the file's base name without its extension: "Sales Letter.oft" shows
        // as "Sales Letter".
        QCOMPARE(f.menuCaption(), "Select eMail &Template ... " + name);
        QCOMPARE(f.kindTooltip(), "Current eMail Template file is: " + name);
        QCOMPARE(f.dialogs->notices().size(), choice == "gone" ? 1 : 0);
    }

    // Send hands the message over as a mailto: address in which nothing
    // typed can add a recipient, a header or a field: each reserved
    // character is percent-encoded and comes back as typed.
    void sendCannotAddHeaders_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        // recipients is how many comma-separated addresses the mailto: path must hold.
        QTest::addColumn<int>("recipients");
        QTest::newRow("reserved characters") << "ann@example.com"
                                             << "Q&A? 100% #1 = +ok"
                                             << "a&body=x\nb" << 1;
        QTest::newRow("header in the subject") << "ann@example.com"
                                               << "Hi\r\nBcc: evil@example.org"
                                               << "" << 1;
        // The '?' and '&' typed in the address must be encoded so that they start no query field.
        QTest::newRow("field in the address") << "ann@example.com?cc=evil@example.org&bcc=x@y.org"
                                              << "Hi"
                                              << "" << 1;
        QTest::newRow("non-ASCII") << "ann@example.com"
                                   << "Grüße — 日本"
                                   << "Ça va?\n"
                                   << 1;
        // Semicolon-separated input with a quoted comma in the display name still yields exactly
        // two recipients.
        QTest::newRow("two recipients") << "\"Lee, Ann\" <ann@example.com>; bob@example.org"
                                        << "Hi"
                                        << "" << 2;
    }
    void sendCannotAddHeaders()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(int, recipients);
        MailFixture f;
        QVERIFY(f.startOnLee());
        f.form().dispatchToolButton(Tool::EmailContact);
        QPointer<MailWindow> w = f.shownMail();
        QVERIFY(w);
        child<QLineEdit>(w, "To")->setText(to);
        child<QLineEdit>(w, "Subject")->setText(subject);
        child<QPlainTextEdit>(w, "Body")->setPlainText(body);

        UrlCatcher catcher;
        // Routes mailto: to the catcher only for the length of the Send. It is unset right after,
        // so no later code reaches a handler pointing at this destroyed local.
        QDesktopServices::setUrlHandler("mailto", &catcher, "handle");
        // Send shows one message box, answered with OK.
        f.dialogs->expectMessageBox("OK");
        child<QAction>(w, "Send")->trigger();
        QDesktopServices::unsetUrlHandler("mailto");

        QCOMPARE(catcher.urls.size(), 1);
        const QByteArray sent = catcher.urls.first().toEncoded();
        QVERIFY(sent.startsWith("mailto:"));
        // Every byte must be printable ASCII other than space and '#'. Raw CR, LF, spaces and
        // non-ASCII characters must be percent-encoded, and no '#' may cut off a fragment.
        for (const char c : sent)
            QVERIFY2(c > ' ' && c < 127 && c != '#', sent.constData());
        // mid(7) drops "mailto:". The first unencoded '?' divides the recipients from the query,
        // so a leaked '?' would make a third part.
        const QList<QByteArray> parts = sent.mid(7).split('?');
        // A query is present only when there is a subject or a body to carry.
        QCOMPARE(parts.size(), body.isEmpty() && subject.isEmpty() ? 1 : 2);
        QCOMPARE(int(parts.first().split(',').size()), recipients);
        QStringList keys;
        for (const QByteArray& field : parts.value(1).split('&'))
            keys << QString::fromLatin1(field.left(field.indexOf('=')));
        // Only subject and body may appear, in that order, and body is left out when empty; the
        // header-in-subject row, for example, yields just subject.
        QCOMPARE(keys, QStringList({"subject", "body"}).mid(0, body.isEmpty() ? 1 : 2));
        const QUrlQuery query(catcher.urls.first());
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        // Decoded values must equal what was typed, except that line ends in the body go out as
        // CRLF: "a&body=x\nb" comes back as "a&body=x\r\nb".
        QString crlf = body;
        crlf.replace("\n", "\r\n");
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), crlf);
        // The window closes after Send; QTRY polls because it may go away only once events have
        // been processed.
        QTRY_VERIFY(w.isNull());
    }

    // With the Outbox setting, Send keeps the message in the store's Outbox
    // as a message file any mail library reads, and says so.
    void sendKeepsInOutbox()
    {
        MailFixture f;
        // Outbox is on and the full name is off, so the kept To header holds the bare address.
        WriteSetting("Kestrova", "Main", "Send eMail To Outbox", "Yes");
        WriteSetting("Kestrova", "Main", "FullName on eMail", "No");
        WriteSetting("Kestrova", "Main", "Inbox Template File",
                     f.writeFile("Sales Letter.oft", SalesTemplate));
        QVERIFY(f.startOnLee());
        f.form().dispatchToolButton(Tool::EmailContact);
        QPointer<MailWindow> w = f.shownMail();
        QVERIFY(w);
        child<QLineEdit>(w, "Subject")->setText("Prices & terms");
        child<QPlainTextEdit>(w, "Body")->setPlainText("Dear Ann,\nhere they are.");
        f.dialogs->expectMessageBox("OK");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("mailto", &catcher, "handle");
        child<QAction>(w, "Send")->trigger();
        QDesktopServices::unsetUrlHandler("mailto");

        // Nothing is handed to a mail program.
        QVERIFY(catcher.urls.isEmpty());
        QTRY_VERIFY(w.isNull());
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        QVERIFY(f.dialogs->messageBoxes().first().message.contains("Outbox"));
        // The message is kept only in Outbox and is not saved as a draft in Inbox.
        QVERIFY(MailFixture::emlFiles(f.folderDir("Inbox")).isEmpty());
        const QStringList kept = MailFixture::emlFiles(f.folderDir("Outbox"));
        QCOMPARE(kept.size(), 1);

        QFile file(f.folderDir("Outbox") + "/" + kept.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        KMime::Message message;
        // CRLF line ends are converted to LF before KMime parses the content.
        message.setContent(KMime::CRLFtoLF(file.readAll()));
        message.parse();
        QCOMPARE(message.to()->addresses(), QVector<QByteArray>{"ann@example.com"});
        QCOMPARE(message.subject()->asUnicodeString(), QString("Prices & terms"));
        QCOMPARE(message.decodedText().trimmed(), QString("Dear Ann,\nhere they are."));
        // The template's custom header still reaches the kept message.
        QVERIFY(message.headerByType("X-Campaign"));
    }
};

KESTROVA_TEST_MAIN(MailComposeTest)
#include "MailComposeTest.moc"
