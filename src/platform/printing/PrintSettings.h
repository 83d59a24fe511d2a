#pragma once

#include <QFont>
#include <QString>

namespace printing {

// The page layout of printed text, from the "Printing" settings: margins and
// indents in inches, and the font of the header (the footer uses it 4 points
// smaller). Read afresh for every print, so a change in the preferences
// counts from the next print on.
struct PrintSettings
{
    double marginLeft = 0.5;
    double marginTop = 0.75;
    double marginRight = 0.5;
    double marginBottom = 0.55;
    double indentLeft = 0.25;
    double indentRight = 0.1;
    double indentTop = 0.2;
    QString headerFontName = QStringLiteral("Arial");
    double headerFontSize = 10;
    bool headerFontBold = false;
    bool headerFontItalic = false;

    static PrintSettings fromSettings();

    // Margins and the left and right indents count 1440 twips to the inch;
    // the top indent has always counted 1200, and stored layouts depend on it.
    static int marginTwips(double inches);
    static int topIndentTwips(double inches);

    QFont headerFont() const;
    QFont footerFont() const;
};

} // namespace printing
