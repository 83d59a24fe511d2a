#pragma once

#include <QColor>
#include <QString>

class QFont;
class QTextCharFormat;
class QTextEdit;

// The notes' default font: seven settings of section "Main" that a note's
// text returns to on "Return To Default Font Properties", whenever a note
// becomes empty, and when the focus enters an empty note.
struct DefaultFont
{
    QString name = QStringLiteral("Arial");
    int size = 10; // points
    bool bold = false;
    bool italic = false;
    bool strikeThru = false;
    bool underline = false;
    QColor colour = Qt::black;

    // The stored settings, each with its default when absent or unusable.
    static DefaultFont read();
    // Writes all seven: flags as "True"/"False", the size in whole points,
    // the colour as red + 256 * green + 65536 * blue in eight digits.
    bool write() const;

    // The colour as stored and back; a number that is no colour reads black.
    static quint32 colourValue(const QColor& colour);
    static QColor colourFromValue(double value);

    QFont font() const;
    static DefaultFont fromFont(const QFont& font, const QColor& colour);

    // The seven properties as a character format, set in the order name,
    // size, bold, italic, colour, strike-through, underline.
    QTextCharFormat charFormat() const;

    // Sets the seven on the box's selection, or on its insertion point so
    // that typing goes on in them.
    void applyTo(QTextEdit* edit) const;
};
