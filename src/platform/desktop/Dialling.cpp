/*
 * Turns phone numbers and addresses into desktop actions. dialString reduces a typed number to
 * dialable characters, and telUrl wraps the result as a tel: URL. diallerInvocation builds a
 * process call from the configured dialler command. requestCall picks the dialler or the tel: URL
 * and returns a status code, which DialNumber and OpenAddress turn into beeps and notices.
 * setOpener and setHandlerProbe replace URL opening and scheme probing; without them
 * QDesktopServices and xdg-mime are used.
 */
#include "platform/desktop/Dialling.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>

namespace Dialling {

namespace {

// A function-local static, made on first use and empty until setOpener fills it.
Opener& replacedOpener()
{
    static Opener opener;
    return opener;
}

HandlerProbe& replacedProbe()
{
    static HandlerProbe probe;
    return probe;
}

bool openUrl(const QUrl& url)
{
    const Opener& opener = replacedOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

// The desktop's default application for a scheme, as xdg-mime reports it.
// Only a clean, empty answer counts as "none"; anything else is a guess we
// do not make.
Handler askXdgMime(const QString& scheme)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return Handler::Unknown;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(tool, {QStringLiteral("query"), QStringLiteral("default"),
                         QStringLiteral("x-scheme-handler/") + scheme});
    // The query gets 3 seconds; after that the process is killed, given 1 second to end, and the
    // answer is Unknown.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return Handler::Unknown;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Handler::Unknown;
    // Any non-blank output counts as a handler being present.
    return process.readAllStandardOutput().trimmed().isEmpty() ? Handler::Absent : Handler::Present;
}

Handler telHandler()
{
    const HandlerProbe& probe = replacedProbe();
    const QString scheme = QStringLiteral("tel");
    return probe ? probe(scheme) : askXdgMime(scheme);
}

// A vanity word as the telephone keypad spells it: ABC on 2 to WXYZ on 9.
QString keypadDigits(const QString& word)
{
    // Indexed by the letter minus 'A' after upper-casing; anything outside A–Z, digits included,
    // is dropped. "call" gives "2255".
    static const char keypad[] = "22233344455566677778889999";
    QString digits;
    for (const QChar c : word) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'A' && u <= u'Z')
            digits += QLatin1Char(keypad[u - u'A']);
    }
    return digits;
}

bool hasDigit(const QString& dial)
{
    return std::any_of(dial.begin(), dial.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// One argument of a dialler command with its placeholders filled in, in a
// single pass so that a name containing "%n" stays as it is.
QString substitute(const QString& argument, const QString& number, const QString& calledParty,
                   bool& usedNumber)
{
    // %n puts in the number and records that it was used, %p puts in the called party and %% gives
    // one %. A % before any other character, or at the end, is kept as it is. For example,
    // "call:%n%%" with 555 gives "call:555%".
    QString result;
    result.reserve(argument.size());
    for (int i = 0; i < argument.size(); ++i) {
        const QChar c = argument.at(i);
        const QChar next = i + 1 < argument.size() ? argument.at(i + 1) : QChar();
        if (c != QLatin1Char('%') || next.isNull()) {
            result += c;
        } else if (next == QLatin1Char('n')) {
            result += number;
            usedNumber = true;
            ++i;
        } else if (next == QLatin1Char('p')) {
            result += calledParty;
            ++i;
        } else if (next == QLatin1Char('%')) {
            result += c;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

void setOpener(Opener opener)
{
    replacedOpener() = std::move(opener);
}

void setHandlerProbe(HandlerProbe probe)
{
    replacedProbe() = std::move(probe);
}

// Worked example: "800-FLOWERS x12" gives "8003569377,12". The dash keeps FLOWERS joined to 800,
// so it is spelled on the keypad; the blank ends the join; x becomes a comma. In "Tel: 555" the
// leading word is a label and is dropped, giving "555".
QString dialString(const QString& number)
{
    QString dial;
    // Whether the last thing read was part of the number itself (a digit or
    // a vanity word) with nothing but dashes and dots since.
    bool joined = false;
    for (int i = 0; i < number.size();) {
        const QChar c = number.at(i);
        if (c.isLetter()) {
            int end = i;
            while (end < number.size() && number.at(end).isLetter())
                ++end;
            const QString word = number.mid(i, end - i).toLower();
            // p and w go into the dial string as lower-case letters; x and ext become a comma.
            const bool mark = word == QLatin1String("p") || word == QLatin1String("w") ||
                              word == QLatin1String("x") || word == QLatin1String("ext");
            if (word == QLatin1String("p") || word == QLatin1String("w"))
                dial += word;
            else if (mark)
                dial += QLatin1Char(',');
            else if (joined)
                dial += keypadDigits(word);
            // A word after a blank or a bracket ("(work)", "Tel") is a label.
            joined = !mark && joined;
            i = end;
            continue;
        }
        // Dashes and dots leave joined as it was; any other character sets it to whether that
        // character is a digit.
        if (c != QLatin1Char('-') && c != QLatin1Char('.'))
            joined = c.isDigit();
        // Any Unicode decimal digit is written as the ASCII digit of the same value.
        if (c.isDigit())
            dial += QChar(QLatin1Char('0').unicode() + c.digitValue());
        else if (QStringLiteral("+*#,;").contains(c))
            dial += c;
        ++i;
    }
    return dial;
}

QUrl telUrl(const QString& number)
{
    const QString dial = dialString(number);
    // A number with no digit gives an empty, invalid URL.
    if (!hasDigit(dial))
        return {};
    // '#' would start a fragment and ';' a tel: parameter: both are encoded.
    const QByteArray path = QUrl::toPercentEncoding(dial, "+*,");
    return QUrl::fromEncoded("tel:" + path, QUrl::StrictMode);
}

std::optional<DiallerInvocation> diallerInvocation(const QString& command, const QString& number,
                                                   const QString& calledParty)
{
    // splitCommand honours quotes; a blank command means no dialler is set.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return std::nullopt;
    DiallerInvocation invocation;
    invocation.program = parts.takeFirst();
    // The dialler gets the number as typed, only trimmed, not the dialString form.
    const QString typed = number.trimmed();
    bool usedNumber = false;
    for (const QString& part : std::as_const(parts))
        invocation.arguments << substitute(part, typed, calledParty, usedNumber);
    // With no %n anywhere, the number becomes the last argument: "dialer --call" gives the
    // arguments --call and the number.
    if (!usedNumber)
        invocation.arguments << typed;
    return invocation;
}

int requestCall(const QString& number, const QString& calledParty)
{
    namespace K = SettingKeys;
    const QString command = ReadSetting(K::App::Main, K::Section::Main, K::DiallerCommand);
    const std::optional<DiallerInvocation> dialler =
        diallerInvocation(command, number, calledParty);
    // NoService is returned only when no dialler is set and the probe clearly found no tel
    // handler; Unknown still goes on to the URL. This test comes before the number is checked.
    if (!dialler && telHandler() == Handler::Absent)
        return NoService;
    if (!hasDigit(dialString(number)))
        return InvalidDestination;
    if (dialler)
        return QProcess::startDetached(dialler->program, dialler->arguments) ? Done : NoRecipient;
    return openUrl(telUrl(number)) ? Done : NoRecipient;
}

QString dialFailureText(const QString& number, int code)
{
    QString reason;
    switch (code) {
    case NoRecipient:
        reason = QStringLiteral(
            "no Windows Telephony dialing application is running and none could be started.");
        break;
    case QueueFull:
        reason = QStringLiteral("the queue of pending Windows Telephony dialing requests is full.");
        break;
    case InvalidDestination:
        reason = QStringLiteral("the number you specified is invalid.");
        break;
    // Any code without its own case, Done and NoService included, gets the unspecified-error text.
    default:
        reason = QStringLiteral("of an unspecified error.  Sorry~\r\n\r\n"
                                "Check to see if you have a TAPI provider installed.");
        break;
    }
    return QStringLiteral("Your request to dial \"") + number +
           QStringLiteral("\" could not be fullfilled because ") + reason;
}

QUrl addressUrl(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    const QFileInfo file(address);
    if (file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + address, QUrl::TolerantMode);
    // A scheme has two letters or more: "C:" is a drive.
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (withScheme.match(address).hasMatch())
        return QUrl(address, QUrl::TolerantMode);
    static const QRegularExpression mailAddress(
        QStringLiteral("^[^\\s@/:]+@[^\\s@/:]+\\.[^\\s@/:]+$"));
    if (mailAddress.match(address).hasMatch())
        return QUrl(QStringLiteral("mailto:") + address, QUrl::TolerantMode);
    return QUrl::fromUserInput(address);
}

QString dialButtonBox(int index)
{
    // Indexes 0 to 3 name the phone fields by objectName; any other index gives an empty name.
    static const char* const boxes[] = {"BusinessPhone", "BusinessTwo", "HomePhone", "CellPhone"};
    if (index < 0 || index >= int(std::size(boxes)))
        return {};
    return QString::fromLatin1(boxes[index]);
}

QString dialButtonNumber(const QWidget* window, int index)
{
    const QString box = dialButtonBox(index);
    if (!window || box.isEmpty())
        return {};
    // findChild searches every descendant of the window by objectName; a missing field gives an
    // empty number.
    const auto* edit = window->findChild<const QLineEdit*>(box);
    return edit ? edit->text() : QString();
}

} // namespace Dialling

void DialNumber(const QString& number, const QString& calledParty, QWidget* parent)
{
    const int code = Dialling::requestCall(number, calledParty);
    // Done needs no message, and NoService also passes silently; every other code beeps and
    // explains.
    if (code == Dialling::Done || code == Dialling::NoService)
        return;
    QApplication::beep();
    Dialogs::instance().notice(parent, QMessageBox::Information, AppInfo::programTitle(),
                               Dialling::dialFailureText(number, code), QMessageBox::Ok,
                               QMessageBox::Ok);
}

bool OpenAddress(const QString& text, QWidget* parent)
{
    if (text.trimmed().isEmpty())
        return false;
    QCoreApplication::processEvents();
    const QUrl url = Dialling::addressUrl(text);
    // An invalid URL, or an opener that reports failure, ends in the same notice and a false
    // result.
    if (url.isValid() && Dialling::openUrl(url))
        return true;
    Dialogs::instance().notice(parent, QMessageBox::Information, AppInfo::programTitle(),
                               QStringLiteral("Initiation of a Browser Failed!  ... "),
                               QMessageBox::Ok, QMessageBox::Ok);
    return false;
}
