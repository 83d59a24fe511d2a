/*
 * Reads and writes the Envelopes section of the main settings and assembles the printable
 * envelope. Every getter goes through read with a text fallback, so a missing key yields the
 * default. The font functions pick one of two key sets by block. compose turns the delivery text
 * into POSTNET bars when they are asked for.
 */
#include "correspondence/EnvelopeSettings.h"

#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "platform/printing/Postnet.h"

#include <cmath>

namespace EnvelopeSettings {

namespace {

namespace K = SettingKeys;

QString read(const char* key, const char* fallback)
{
    return ReadSetting(K::App::Main, K::Section::Envelopes, key, QString::fromLatin1(fallback));
}

void write(const char* key, const QString& value)
{
    WriteSetting(K::App::Main, K::Section::Envelopes, key, value);
}

struct FontKeys
{
    const char* name;
    const char* size;
    const char* bold;
    const char* italic;
};

FontKeys keysOf(Block block)
{
    // Any block other than Return uses the Mail keys.
    if (block == Block::Return)
        return {K::RtnFontName, K::RtnFontSize, K::RtnFontBold, K::RtnFontItalic};
    return {K::MailFontName, K::MailFontSize, K::MailFontBold, K::MailFontItalic};
}

// The smallest and largest sizes a block is printed in: a hand-edited size
// of 0, a negative one or a huge one would leave the block unreadable or
// off the envelope, so it falls back to the default.
constexpr double DefaultPoints = 10;
constexpr double MostPoints = 400;

} // namespace

int returnOption()
{
    // Only the exact texts "0" to "3" count. Texts such as " 1", "01" or "4" give -1, which the
    // window treats as no option chosen.
    const QString option = read(K::ReturnOption, "0");
    for (int i = 0; i < 4; ++i) {
        if (option == QString::number(i))
            return i;
    }
    return -1;
}

QString sizeName()
{
    return read(K::EnvelopeSize, "Size 10");
}

bool includeName()
{
    return SettingValues::isYes(read(K::IncludeName, "Yes"));
}

bool includeTitle()
{
    return SettingValues::isYes(read(K::IncludeTitle, "NO"));
}

bool includePostnet()
{
    return SettingValues::isYes(read(K::IncludePostNet, "No"));
}

QFont font(Block block)
{
    const FontKeys keys = keysOf(block);
    QFont font(read(keys.name, "Arial"));
    double points = SettingValues::leadingNumber(read(keys.size, "10"));
    // A size of 0, a negative size, a NaN or infinite result, or anything above 400 becomes 10;
    // 400 itself is kept.
    if (!std::isfinite(points) || points <= 0 || points > MostPoints)
        points = DefaultPoints;
    font.setPointSizeF(points);
    // Only the exact text "True" turns bold or italic on; "true" or "Yes" leave it off.
    font.setBold(read(keys.bold, "False") == QLatin1String("True"));
    font.setItalic(read(keys.italic, "False") == QLatin1String("True"));
    return font;
}

void saveFont(Block block, const QFont& font)
{
    const FontKeys keys = keysOf(block);
    write(keys.name, font.family());
    // The size is stored as whole points: 10.5 is rounded by qRound to 11, and font() later reads
    // back 11.
    write(keys.size, QString::number(qRound(font.pointSizeF())));
    write(keys.bold, SettingValues::trueFalse(font.bold()));
    write(keys.italic, SettingValues::trueFalse(font.italic()));
}

envelopes::Envelope compose(const QString& returnText, const QFont& returnFont,
                            const QString& deliveryText, const QFont& deliveryFont, bool bars)
{
    envelopes::Envelope envelope;
    envelope.returnAddress = {returnText, returnFont};
    envelope.delivery = {deliveryText, deliveryFont};
    // The ZIP code is taken from the delivery text as passed in, so hand edits in the delivery box
    // change the bars.
    if (bars)
        envelope.bars = postnet::barPattern(postnet::zipFromAddress(deliveryText));
    return envelope;
}

} // namespace EnvelopeSettings
