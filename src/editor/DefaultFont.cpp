/*
 * Reads and writes the seven default-font settings of section Main, and converts them to and from
 * a QFont, a colour number and a character format. read() starts from the struct's defaults and
 * replaces each one only when the stored value is usable. write() stores all seven and reports
 * whether every write succeeded. The colour number keeps red in the low byte, green in the next
 * and blue in the third.
 */
#include "editor/DefaultFont.h"

#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextEdit>
#include <cmath>

namespace K = SettingKeys;

namespace {

// Sizes outside what a font can be set to fall back to the default rather
// than giving text that cannot be seen or cannot be laid out.
constexpr double MinSize = 1;
constexpr double MaxSize = 1638;

QString readMain(const char* key, const QString& fallback = {})
{
    return ReadSetting(K::App::Main, K::Section::Main, key, fallback);
}

bool readFlag(const char* key)
{
    return ReadSettingFlag(K::App::Main, K::Section::Main, key, false);
}

bool writeMain(const char* key, const QString& value)
{
    return WriteSetting(K::App::Main, K::Section::Main, key, value);
}

} // namespace

DefaultFont DefaultFont::read()
{
    DefaultFont result;
    // A blank or whitespace-only name keeps Arial.
    const QString name = readMain(K::FontName, result.name).trimmed();
    if (!name.isEmpty())
        result.name = name;
    // The size is rounded to whole points, so 10.6 becomes 11, while 0 or 2000 lies outside
    // MinSize to MaxSize and keeps 10.
    const double size = SettingValues::leadingNumber(readMain(K::FontSize, QStringLiteral("10")));
    if (size >= MinSize && size <= MaxSize)
        result.size = int(std::lround(size));
    result.bold = readFlag(K::FontBold);
    result.italic = readFlag(K::FontItalic);
    result.strikeThru = readFlag(K::FontStrikeThru);
    result.underline = readFlag(K::FontUnderline);
    result.colour =
        colourFromValue(SettingValues::leadingNumber(readMain(K::FontColor, QStringLiteral("0"))));
    return result;
}

bool DefaultFont::write() const
{
    // Each later write runs even after an earlier one failed, because ok sits on the right of &&;
    // the result is false if any write failed.
    bool ok = writeMain(K::FontName, name);
    ok = writeMain(K::FontSize, SettingValues::wholeNumber(size)) && ok;
    ok = writeMain(K::FontBold, SettingValues::trueFalse(bold)) && ok;
    ok = writeMain(K::FontItalic, SettingValues::trueFalse(italic)) && ok;
    ok = writeMain(K::FontStrikeThru, SettingValues::trueFalse(strikeThru)) && ok;
    ok = writeMain(K::FontUnderline, SettingValues::trueFalse(underline)) && ok;
    ok = writeMain(K::FontColor, SettingValues::colourNumber(colourValue(colour))) && ok;
    return ok;
}

quint32 DefaultFont::colourValue(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // Example: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023.
    return quint32(rgb.red()) + 256u * quint32(rgb.green()) + 65536u * quint32(rgb.blue());
}

QColor DefaultFont::colourFromValue(double value)
{
    // Only 0 to 0xFFFFFF are colours of this form; anything else (negative
    // system-colour codes, garbage) reads as the default black.
    if (!(value >= 0 && value <= 0xFFFFFF) || std::floor(value) != value)
        return Qt::black;
    const auto number = quint32(value);
    // 33023 unpacks back to red 255, green 128, blue 0.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QFont DefaultFont::font() const
{
    QFont result(name);
    result.setPointSize(size);
    result.setBold(bold);
    result.setItalic(italic);
    result.setStrikeOut(strikeThru);
    result.setUnderline(underline);
    return result;
}

DefaultFont DefaultFont::fromFont(const QFont& font, const QColor& colour)
{
    DefaultFont result;
    // An empty family or a size outside MinSize to MaxSize keeps the struct's default, and an
    // invalid colour becomes black.
    if (!font.family().isEmpty())
        result.name = font.family();
    const double size = font.pointSizeF();
    if (size >= MinSize && size <= MaxSize)
        result.size = int(std::lround(size));
    result.bold = font.bold();
    result.italic = font.italic();
    result.strikeThru = font.strikeOut();
    result.underline = font.underline();
    result.colour = colour.isValid() ? colour : QColor(Qt::black);
    return result;
}

QTextCharFormat DefaultFont::charFormat() const
{
    QTextCharFormat format;
    format.setFontFamily(name);
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setForeground(colour);
    format.setFontStrikeOut(strikeThru);
    format.setFontUnderline(underline);
    return format;
}

void DefaultFont::applyTo(QTextEdit* edit) const
{
    // mergeCurrentCharFormat changes only the properties set in the format and leaves the rest of
    // the text's formatting alone; a null box is ignored.
    if (edit)
        edit->mergeCurrentCharFormat(charFormat());
}
