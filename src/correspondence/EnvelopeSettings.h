#pragma once

#include "platform/printing/EnvelopePage.h"

#include <QFont>
#include <QString>

// The envelope settings (section "Envelopes") as the envelope window and
// the tool read them, and the two block fonts the window writes back.
namespace EnvelopeSettings {

enum class Block
{
    Return,
    Delivery
};

int returnOption(); // 0 to 3; -1 for any other stored text
QString sizeName();
bool includeName();
bool includeTitle();
bool includePostnet();

// A block's font from its four keys: the size is the leading number of its
// text, bold and italic only for "True".
QFont font(Block block);
// Writes the four keys: the size as a whole number, "True" or "False".
void saveFont(Block block, const QFont& font);

// The envelope of two blocks; with bars when wanted and the delivery text
// holds a ZIP code.
envelopes::Envelope compose(const QString& returnText, const QFont& returnFont,
                            const QString& deliveryText, const QFont& deliveryFont, bool bars);

} // namespace EnvelopeSettings
