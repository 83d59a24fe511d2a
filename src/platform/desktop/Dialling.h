#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

// Dialling a phone number and opening addresses with the desktop.
//
// A dial request goes to the dialler command the person set ("Dialler
// Command" in section "Main") or, without one, to the desktop's handler for
// tel: addresses. Either way the outcome is told in the classic telephony
// result codes, so the messages stay the ones people know:
//    0  the dialler took the number
//   -2  no dialler could be started (the command or the desktop opener failed)
//   -3  the queue of pending requests is full (never produced here)
//   -4  the number has no digit to dial
// Any other non-zero code is "unspecified".
//
// No telephony service at all is not an error worth a message: that is the
// case when no dialler command is set and the desktop positively has no
// handler for tel: addresses. When the desktop cannot say (no xdg-mime, a
// probe that fails), the request is tried and an opener failure is -2.

// Asks for the number to be dialled; beeps and explains a refusal.
void DialNumber(const QString& number, const QString& calledParty, QWidget* parent);

// Opens a web or mail address, or a file, with the desktop's default handler.
// An empty or blank text does nothing. Answers whether something was opened.
bool OpenAddress(const QString& text, QWidget* parent);

namespace Dialling {

inline constexpr int Done = 0;
inline constexpr int NoRecipient = -2;
inline constexpr int QueueFull = -3;
inline constexpr int InvalidDestination = -4;
// Not a telephony result: the request never reached a service, and the
// person is told nothing.
inline constexpr int NoService = 1;

// How the desktop is asked to open a URL; QDesktopServices::openUrl unless
// replaced. An empty function puts the default back.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

// Whether the desktop has a default handler for a URL scheme.
enum class Handler
{
    Present,
    Absent,
    Unknown,
};
// Asks xdg-mime unless replaced. An empty function puts the default back.
using HandlerProbe = std::function<Handler(const QString& scheme)>;
void setHandlerProbe(HandlerProbe probe);

// The number as a dial string: digits, '+', '*', '#' and the pause and wait
// marks ',', ';', 'p' and 'w'. Spaces, dashes, parentheses and dots go; an
// extension mark ("x", "ext", "ext.") becomes a pause, so the extension is
// dialled after the call connects. Any other word joined to the number
// (directly or by a dash or dot, as in "1-800-FLOWERS") is a vanity number
// and dialled as the keypad spells it; a word standing apart ("(work)") is
// a label and goes.
QString dialString(const QString& number);

// The tel: URL for a number, percent-encoded; empty when the number has no
// digit to dial.
QUrl telUrl(const QString& number);

struct DiallerInvocation
{
    QString program;
    QStringList arguments;
};

// The program and arguments for a dialler command: the command is split like
// a command line (quotes group, no shell), then in each argument "%n" becomes
// the number as typed, "%p" the called party and "%%" a single '%'. Without
// any "%n" the number is added as the last argument. Nothing when the
// command names no program.
std::optional<DiallerInvocation> diallerInvocation(const QString& command, const QString& number,
                                                   const QString& calledParty);

// Sends the request and answers its result code (see above); shows nothing.
int requestCall(const QString& number, const QString& calledParty);

// The message for a refused request.
QString dialFailureText(const QString& number, int code);

// What OpenAddress hands to the desktop: an address with a scheme as it is,
// a "www." address as http, an existing file or folder as a file URL, a bare
// e-mail address as mailto; anything else as the desktop would guess it.
// Empty for an empty text.
QUrl addressUrl(const QString& text);

// The object name of the phone box next to dial button `index` (0 to 3);
// empty for any other index.
QString dialButtonBox(int index);

// The text of that phone box inside `window`; empty when there is none.
QString dialButtonNumber(const QWidget* window, int index);

} // namespace Dialling
