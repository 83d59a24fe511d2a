#pragma once

#include <QString>

// The settings that only this installation has: where the PIM store lives,
// how numbers are dialled, and the person's own address for envelopes. Each
// check answers the message for a value that cannot be used, or an empty
// text when it can.
namespace LocalSettings {

// Empty means the default place. Anything else must be an existing folder
// that can be read and written, since the store creates its folders there.
QString storeRootProblem(const QString& root);

// Empty means the desktop's handler for telephone addresses. Anything else
// must name a program that exists and can be run; quotes must pair up.
QString diallerProblem(const QString& command);

// At most this many lines fit the return corner of the smallest envelope.
inline constexpr int UserAddressLines = 6;
QString userAddressProblem(const QString& address);

// The program a dialler command would start, found on the PATH when it is
// given without a folder; empty when there is none to be found.
QString diallerProgram(const QString& command);

} // namespace LocalSettings
