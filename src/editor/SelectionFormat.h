#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QTextCharFormat;
class QTextEdit;

// The character properties of a box's selection, each one known only when the
// whole selection agrees on it (empty when it is mixed). Without a selection
// they are the properties typing would use at the insertion point.
struct SelectionFormat
{
    // Name and size as the text sets them: an empty name and a size of 0
    // where it sets none (the box's own font shows).
    std::optional<QString> family;
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> colour;
    // The box's own font, shown where the text sets none.
    QString defaultFamily;
    double defaultPointSize = 0;

    static SelectionFormat of(const QTextEdit* edit);

    // "Arial, 10." as the editor's status bar shows the font on screen;
    // empty when the selection has no single name and size.
    QString fontText() const;

    // A size as the pattern "##.#" writes it: "10.", "10.5", "9.".
    static QString sizeText(double points);
};
