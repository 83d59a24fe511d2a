/*
 * Tests the dialling and address-opening helpers without reaching the desktop. init replaces the
 * URL opener with a lambda that records each URL and returns m_opens, and replaces the handler
 * probe with one that reports m_telHandler for the tel scheme; cleanup removes both. Pure
 * functions (failure texts, tel URL building, dialler command splitting, dial-button lookup) are
 * checked row by row. requestCall, DialNumber and OpenAddress are checked by their result, the
 * URLs recorded and the notices ScriptedDialogs captured. The dialler command comes from the
 * settings, so init clears it and requestCall rows write their own.
 */
#include "platform/desktop/Dialling.h"

#include "core/AppInfo.h"
#include "core/ScriptedDialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QTemporaryDir>

using Dialling::Handler;

// Lets Handler serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(Dialling::Handler)

namespace {

// An empty text that marks rows in which no notice may appear.
const QString NoNotice;

// Writes the dialler command into the main settings section. On failure, QVERIFY marks the test
// failed but returns only from this helper.
void setDiallerCommand(const QString& command)
{
    namespace K = SettingKeys;
    QVERIFY(WriteSetting(K::App::Main, K::Section::Main, K::DiallerCommand, command));
}

} // namespace

class DiallingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureText_data();
    void failureText();
    void telUrl_data();
    void telUrl();
    void diallerInvocation_data();
    void diallerInvocation();
    void requestCall_data();
    void requestCall();
    void dialNumberTellsRefusals_data();
    void dialNumberTellsRefusals();
    void openAddress_data();
    void openAddress();
    void dialButtonReadsItsBox_data();
    void dialButtonReadsItsBox();

private:
    // Holds the real file used by the "existing file" row of openAddress.
    QTemporaryDir m_dir;
    QString m_file;
    // URLs passed to the fake opener, in call order.
    QList<QUrl> m_opened;
    // What the fake opener returns: true means the desktop accepted the URL.
    bool m_opens = true;
    // What the fake probe reports for the tel scheme; every other scheme reports Unknown.
    Handler m_telHandler = Handler::Present;
};

// QtTest runs initTestCase before any _data function, so m_file is already set when
// openAddress_data uses it.
void DiallingTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("price list.txt"));
    QFile file(m_file);
    // Opening for writing creates the file, empty, so the path names a file that exists.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// init runs before every data row, so each row starts with no command, an opener that succeeds, a
// tel handler present and no recorded URLs.
void DiallingTest::init()
{
    setDiallerCommand(QString());
    m_opened.clear();
    m_opens = true;
    m_telHandler = Handler::Present;
    Dialling::setOpener([this](const QUrl& url) {
        m_opened << url;
        return m_opens;
    });
    Dialling::setHandlerProbe([this](const QString& scheme) {
        return scheme == QLatin1String("tel") ? m_telHandler : Handler::Unknown;
    });
}

// Empty hooks replace the lambdas, which capture this and must not outlive the test object.
void DiallingTest::cleanup()
{
    Dialling::setOpener({});
    Dialling::setHandlerProbe({});
}

void DiallingTest::failureText_data()
{
    // Codes -2, -3 and -4 each have their own reason. -7 stands for a code with no dedicated text
    // and gets the general one.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString start =
        QStringLiteral("Your request to dial \"(555) 010-0199\" could not be fullfilled because ");
    QTest::newRow("no recipient") << -2
                                  << start + "no Windows Telephony dialing application is running "
                                             "and none could be started.";
    QTest::newRow("queue full") << -3
                                << start + "the queue of pending Windows Telephony dialing "
                                           "requests is full.";
    QTest::newRow("invalid") << -4 << start + "the number you specified is invalid.";
    QTest::newRow("other") << -7
                           << start + "of an unspecified error.  Sorry~\r\n\r\nCheck to see if "
                                      "you have a TAPI provider installed.";
}

void DiallingTest::failureText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Dialling::dialFailureText(QStringLiteral("(555) 010-0199"), code), text);
}

void DiallingTest::telUrl_data()
{
    QTest::addColumn<QString>("number");
    // An empty url means the number has nothing to dial, and telUrl must then return an invalid
    // QUrl.
    QTest::addColumn<QString>("url"); // empty: nothing to dial

    // Spaces, dashes, parentheses and dots are dropped; a leading + is kept.
    QTest::newRow("spaces") << "555 010 0199"
                            << "tel:5550100199";
    QTest::newRow("dashes and parentheses") << "(555) 010-0199"
                                            << "tel:5550100199";
    QTest::newRow("dots") << "555.010.0199"
                          << "tel:5550100199";
    QTest::newRow("international") << "+1 (555) 010-0199"
                                   << "tel:+15550100199";
    // A word after a blank is a label and is dropped.
    QTest::newRow("words dropped") << "555-0100 (work)"
                                   << "tel:5550100";
    // The marks x and Ext. become a comma, commas the user typed are kept as given, and p and W
    // come out lowercase.
    QTest::newRow("extension x") << "555-0100 x42"
                                 << "tel:5550100,42";
    QTest::newRow("extension x joined") << "555-0100x42"
                                        << "tel:5550100,42";
    QTest::newRow("extension ext.") << "555-0100 Ext. 42"
                                    << "tel:5550100,42";
    QTest::newRow("extension comma") << "555-0100,,42"
                                     << "tel:5550100,,42";
    QTest::newRow("pause and wait") << "555-0100 p 42 W 7"
                                    << "tel:5550100p42w7";
    // Letters joined to the number spell it on the keypad; apart they are labels.
    QTest::newRow("vanity") << "1-800-FLOWERS"
                            << "tel:18003569377";
    QTest::newRow("vanity words in a row") << "555-GET-FOOD"
                                           << "tel:5554383663";
    QTest::newRow("vanity joined, lower case") << "1800flowers"
                                               << "tel:18003569377";
    QTest::newRow("vanity then extension") << "1-800-FLOWERS x12"
                                           << "tel:18003569377,12";
    QTest::newRow("vanity then ext.") << "1-800-FLOWERS Ext. 12"
                                      << "tel:18003569377,12";
    // An x joined to the vanity word by a dash still starts an extension.
    QTest::newRow("extension mark joined to the vanity word") << "1-800-FLOWERS-x12"
                                                              << "tel:18003569377,12";
    QTest::newRow("label after a blank") << "555-0100 home"
                                         << "tel:5550100";
    QTest::newRow("label before the number") << "Tel. 555-0100"
                                             << "tel:5550100";
    // * is kept as is, while # is percent-encoded as %23 because a bare # would start a URL
    // fragment.
    QTest::newRow("star and hash encoded") << "*67 555-0100#"
                                           << "tel:*675550100%23";
    // The semicolon is kept, percent-encoded as %3B. Everything after the blank is dropped as a
    // label, leaving 123%3B.
    QTest::newRow("shell text") << "123; rm -rf /"
                                << "tel:123%3B";
    // Digits of another script come out as ASCII digits.
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662\u0663") << "tel:123";
    // Input without a digit, whether empty, words only or marks only, yields an empty, invalid
    // URL.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters only") << "call reception"
                                  << "";
    QTest::newRow("marks only") << "+ * # ,"
                                << "";
}

void DiallingTest::telUrl()
{
    QFETCH(QString, number);
    QFETCH(QString, url);
    const QUrl tel = Dialling::telUrl(number);
    QCOMPARE(QString::fromLatin1(tel.toEncoded()), url);
    QCOMPARE(tel.isValid(), !url.isEmpty());
}

void DiallingTest::diallerInvocation_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("party");
    // An empty program means diallerInvocation returns no value at all.
    QTest::addColumn<QString>("program"); // empty: no invocation
    QTest::addColumn<QStringList>("arguments");

    // %n is replaced by the number, and the command is split into program and arguments.
    QTest::newRow("number") << "dial %n"
                            << "555 0100"
                            << "Ann Lee"
                            << "dial" << QStringList{"555 0100"};
    // A quoted program path keeps its space. The number is trimmed (" (555) 0100 " becomes "(555)
    // 0100"), and %n is replaced inside "--to=%n".
    QTest::newRow("quoted program and party")
        << "\"/opt/my dialer/dial\" --name \"%p\" --to=%n"
        << " (555) 0100 "
        << "Ann Lee"
        << "/opt/my dialer/dial" << QStringList{"--name", "Ann Lee", "--to=(555) 0100"};
    // The quoted argument stays one argument after %p and %n are filled in, even though the
    // filled-in value brings its own quotes; values are not split again.
    QTest::newRow("quotes in the party stay in one argument")
        << "dial \"%p <%n>\""
        << "5550100"
        << "Tom \"Tommy\" O'Hara"
        << "dial" << QStringList{"Tom \"Tommy\" O'Hara <5550100>"};
    // The number stays one argument, spaces and semicolon included.
    QTest::newRow("shell text is one argument") << "dial --call %n"
                                                << "123; rm -rf /"
                                                << ""
                                                << "dial" << QStringList{"--call", "123; rm -rf /"};
    // Without %n in the command, the number is appended as the last argument.
    QTest::newRow("no placeholder appends the number")
        << "dial --call"
        << "5550100"
        << "Ann"
        << "dial" << QStringList{"--call", "5550100"};
    // %p receives "50%n off", and the %n inside that value is not expanded again. %% becomes %,
    // and the unknown %x is kept.
    QTest::newRow("placeholders are filled once")
        << "dial %p %n 100%% %x"
        << "5550100"
        << "50%n off"
        << "dial" << QStringList{"50%n off", "5550100", "100%", "%x"};
    // An empty command, a blank one, or one with nothing but an empty quoted program gives no
    // invocation.
    QTest::newRow("not set") << ""
                             << "5550100"
                             << "Ann"
                             << "" << QStringList();
    QTest::newRow("blank") << "   "
                           << "5550100"
                           << "Ann"
                           << "" << QStringList();
    QTest::newRow("only quotes") << "\"\""
                                 << "5550100"
                                 << "Ann"
                                 << "" << QStringList();
}

void DiallingTest::diallerInvocation()
{
    QFETCH(QString, command);
    QFETCH(QString, number);
    QFETCH(QString, party);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const auto invocation = Dialling::diallerInvocation(command, number, party);
    // A value exists exactly when the row names a program.
    QCOMPARE(invocation.has_value(), !program.isEmpty());
    if (invocation) {
        QCOMPARE(invocation->program, program);
        QCOMPARE(invocation->arguments, arguments);
    }
}

void DiallingTest::requestCall_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Handler>("telHandler");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("opened"); // the URL handed to the desktop, if any

    // With no command set, the number goes to the desktop as a tel URL and a successful open
    // returns 0.
    QTest::newRow("tel handled") << "" << Handler::Present << true << "(555) 010-0199" << 0
                                 << "tel:5550100199";
    // An Unknown handler is not treated as absent: the URL is still tried.
    QTest::newRow("tel handler unknown is tried")
        << "" << Handler::Unknown << true << "555-0100" << 0 << "tel:5550100";
    // The opener refusing the URL gives -2, and the URL is still recorded.
    QTest::newRow("tel opener fails")
        << "" << Handler::Present << false << "555-0100" << -2 << "tel:5550100";
    // A number without digits gives -4 before anything is opened.
    QTest::newRow("tel without digits")
        << "" << Handler::Present << true << "reception" << -4 << "";
    // An Absent handler gives NoService without opening anything. The next row shows this check
    // comes before the digit check.
    QTest::newRow("no telephony") << "" << Handler::Absent << true << "555-0100"
                                  << Dialling::NoService << "";
    QTest::newRow("no telephony, no digits")
        << "" << Handler::Absent << true << "" << Dialling::NoService << "";
    // A blank command counts as no command.
    QTest::newRow("blank command uses tel")
        << "  " << Handler::Present << true << "555-0100" << 0 << "tel:5550100";
    // A configured command is started instead of the opener, and it succeeds even with the tel
    // handler absent.
    QTest::newRow("command started")
        << "/bin/true --number %n" << Handler::Absent << true << "555-0100" << 0 << "";
    // A program that cannot be started gives -2, and no tel URL is tried as a fallback even though
    // a handler is present.
    QTest::newRow("command missing")
        << "/nonexistent/kestrova-dialler %n" << Handler::Present << true << "555-0100" << -2 << "";
    // A number without digits gives -4 even when a command is configured.
    QTest::newRow("command without digits")
        << "/bin/true %n" << Handler::Present << true << "ask for Ann" << -4 << "";
}

void DiallingTest::requestCall()
{
    QFETCH(QString, command);
    QFETCH(Handler, telHandler);
    QFETCH(bool, opens);
    QFETCH(QString, number);
    QFETCH(int, code);
    QFETCH(QString, opened);

    // Row settings are applied after init has reset them, and they hold for this row only.
    setDiallerCommand(command);
    m_telHandler = telHandler;
    m_opens = opens;
    QCOMPARE(Dialling::requestCall(number, QStringLiteral("Ann Lee")), code);
    QStringList urls;
    // Recorded URLs are encoded the same way as the expected text before comparing.
    for (const QUrl& url : std::as_const(m_opened))
        urls << QString::fromLatin1(url.toEncoded());
    QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void DiallingTest::dialNumberTellsRefusals_data()
{
    QTest::addColumn<Handler>("telHandler");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("notice");

    // A refused dial shows the failure text for its code: -4 for a number without digits, -2 when
    // the opener refuses.
    QTest::newRow("invalid") << Handler::Present << true << "reception"
                             << "Your request to dial \"reception\" could not be fullfilled "
                                "because the number you specified is invalid.";
    QTest::newRow("no recipient")
        << Handler::Present << false << "555-0100"
        << "Your request to dial \"555-0100\" could not be fullfilled because no Windows "
           "Telephony dialing application is running and none could be started.";
    QTest::newRow("dialled") << Handler::Present << true << "555-0100" << NoNotice;
    // NoService shows no notice, even for a number without digits.
    QTest::newRow("no telephony is silent") << Handler::Absent << true << "reception" << NoNotice;
}

void DiallingTest::dialNumberTellsRefusals()
{
    QFETCH(Handler, telHandler);
    QFETCH(bool, opens);
    QFETCH(QString, number);
    QFETCH(QString, notice);

    m_telHandler = telHandler;
    m_opens = opens;
    ScriptedDialogs::Install dialogs;
    // An answer is queued only when a notice is expected, and the size check below catches any
    // notice that was not expected.
    if (!notice.isEmpty())
        dialogs->expectNotice(QMessageBox::Ok);
    QWidget window;
    DialNumber(number, QStringLiteral("Ann Lee"), &window);

    QCOMPARE(dialogs->notices().size(), notice.isEmpty() ? 0 : 1);
    if (!notice.isEmpty()) {
        const ScriptedDialogs::Notice& shown = dialogs->notices().constFirst();
        QCOMPARE(shown.text, notice);
        // A notice uses the Information icon and the program title.
        QCOMPARE(shown.icon, QMessageBox::Information);
        QCOMPARE(shown.title, AppInfo::programTitle());
    }
}

void DiallingTest::openAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened"); // the URL handed to the desktop, if any
    QTest::addColumn<bool>("failureNotice");

    // Empty or blank text opens nothing, and OpenAddress returns false.
    QTest::newRow("empty") << "" << true << "" << false;
    QTest::newRow("blank") << "  " << true << "" << false;
    QTest::newRow("www") << "www.example.org" << true << "http://www.example.org" << false;
    QTest::newRow("www with path")
        << " WWW.example.org/a b " << true << "http://www.example.org/a%20b" << false;
    QTest::newRow("https stays") << "https://example.org/p?q=1" << true
                                 << "https://example.org/p?q=1" << false;
    QTest::newRow("mailto stays") << "mailto:sales@kestrova.example.org" << true
                                  << "mailto:sales@kestrova.example.org" << false;
    QTest::newRow("bare mail address")
        << "sales@kestrova.example.org" << true << "mailto:sales@kestrova.example.org" << false;
    QTest::newRow("bare host") << "example.org" << true << "http://example.org" << false;
    // An existing local path becomes the file URL that QUrl builds for it.
    QTest::newRow("existing file")
        << m_file << true << QString::fromLatin1(QUrl::fromLocalFile(m_file).toEncoded()) << false;
    // When the opener refuses, a notice is shown.
    QTest::newRow("failed") << "www.example.org" << false << "http://www.example.org" << true;
}

void DiallingTest::openAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    QFETCH(bool, failureNotice);

    m_opens = opens;
    ScriptedDialogs::Install dialogs;
    if (failureNotice)
        dialogs->expectNotice(QMessageBox::Ok);
    QWidget window;
    // OpenAddress returns true only when it produced a URL and the opener accepted it.
    QCOMPARE(OpenAddress(text, &window), !opened.isEmpty() && opens);

    QStringList urls;
    for (const QUrl& url : std::as_const(m_opened))
        urls << QString::fromLatin1(url.toEncoded());
    QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(dialogs->notices().size(), failureNotice ? 1 : 0);
    if (failureNotice) {
        const ScriptedDialogs::Notice& shown = dialogs->notices().constFirst();
        QCOMPARE(shown.text, QStringLiteral("Initiation of a Browser Failed!  ... "));
        QCOMPARE(shown.icon, QMessageBox::Information);
        QCOMPARE(shown.title, AppInfo::programTitle());
    }
}

void DiallingTest::dialButtonReadsItsBox_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("dialled"); // empty: no box, nothing dialled

    // Button indexes run business, business two, home, cell. Index 4 has no box.
    QTest::newRow("0 business") << 0 << "tel:5550001";
    QTest::newRow("1 business two") << 1 << "tel:5550002";
    QTest::newRow("2 home, the first box") << 2 << "tel:5550003";
    QTest::newRow("3 cell") << 3 << "tel:5550004";
    QTest::newRow("no such button") << 4 << "";
}

void DiallingTest::dialButtonReadsItsBox()
{
    QFETCH(int, index);
    QFETCH(QString, dialled);

    // The boxes in the order the details pane lays them out.
    QWidget window;
    // Boxes are created in layout order, which differs from the button index order, so a lookup by
    // child order would return the wrong numbers.
    const std::pair<const char*, const char*> boxes[] = {{"HomePhone", "555-0003"},
                                                         {"CellPhone", "555-0004"},
                                                         {"BusinessPhone", "555-0001"},
                                                         {"BusinessTwo", "555-0002"}};
    for (const auto& [name, number] : boxes) {
        auto* box = new QLineEdit(QString::fromLatin1(number), &window);
        box->setObjectName(QString::fromLatin1(name));
    }

    const QString number = Dialling::dialButtonNumber(&window, index);
    QCOMPARE(number.isEmpty(), dialled.isEmpty());
    // Without a box nothing is dialled and the row ends here.
    if (number.isEmpty())
        return;
    ScriptedDialogs::Install dialogs;
    // init left no dialler command, so the number goes out as one tel URL through the fake opener.
    DialNumber(number, QStringLiteral("Ann Lee"), &window);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(QString::fromLatin1(m_opened.constFirst().toEncoded()), dialled);
}

KESTROVA_TEST_MAIN(DiallingTest)
#include "DiallingTest.moc"
