#include "platform/printing/PrintSettings.h"

#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/Twips.h"

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

namespace K = SettingKeys;

constexpr int TopIndentTwipsPerInch = 1200;
// A footer is 4 points smaller than the header, but never vanishes.
constexpr double FooterStep = 4;
constexpr double SmallestFont = 1;

QString read(const char* key, const char* fallback)
{
    return ReadSetting(K::App::Main, K::Section::Printing, key, QString::fromLatin1(fallback));
}

// A distance the person typed: its leading number, nothing below zero
// (a negative margin would put text off the paper) and nothing beyond any
// paper, so that converting it can never overflow.
double inches(const char* key, const char* fallback)
{
    constexpr double Widest = 100;
    const double value = SettingValues::leadingNumber(read(key, fallback));
    return std::isfinite(value) && value > 0 ? std::min(value, Widest) : 0;
}

QFont fontOf(const PrintSettings& settings, double size)
{
    QFont font(settings.headerFontName);
    font.setPointSizeF(size);
    font.setBold(false);
    font.setBold(settings.headerFontBold);
    font.setItalic(settings.headerFontItalic);
    return font;
}

} // namespace

PrintSettings PrintSettings::fromSettings()
{
    PrintSettings s;
    s.marginLeft = inches(K::MarginLeft, "0.5");
    s.marginTop = inches(K::MarginTop, "0.75");
    s.marginRight = inches(K::MarginRight, "0.5");
    s.marginBottom = inches(K::MarginBottom, "0.55");
    s.indentLeft = inches(K::IndentLeft, "0.25");
    s.indentRight = inches(K::IndentRight, "0.1");
    s.indentTop = inches(K::IndentTop, "0.2");
    s.headerFontName = read(K::HeaderFontName, "Arial");
    const double size = SettingValues::leadingNumber(read(K::HeaderFontSize, "10"));
    // A size of nothing would print an invisible header; the default stands in.
    s.headerFontSize = std::isfinite(size) && size >= SmallestFont ? std::min(size, 500.0) : 10;
    s.headerFontBold = SettingValues::isYes(read(K::HeaderFontBold, "No"));
    s.headerFontItalic = SettingValues::isYes(read(K::HeaderFontItalic, "No"));
    return s;
}

int PrintSettings::marginTwips(double inches)
{
    return int(std::lround(inches * TwipsPerInch));
}

int PrintSettings::topIndentTwips(double inches)
{
    return int(std::lround(inches * TopIndentTwipsPerInch));
}

QFont PrintSettings::headerFont() const
{
    return fontOf(*this, headerFontSize);
}

QFont PrintSettings::footerFont() const
{
    return fontOf(*this, std::max(headerFontSize - FooterStep, SmallestFont));
}

} // namespace printing
