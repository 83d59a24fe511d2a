#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVector>

class QTextBlock;
class QTextCharFormat;
class QTextImageFormat;
class QTextDocument;
class QTextFragment;
class QTextList;
class QTextTable;

namespace richtext {

// Writes a stretch of a document as compact RTF: a font table and a colour
// table of what the text uses, then the paragraphs with only the changes of
// formatting between runs. cp1252 characters are written as themselves or
// \'hh, everything else as \uN with "?" for readers without Unicode.
// Tables are written as rows of cells (\trowd...\cellx, \intbl, \cell,
// \row); lists as a list table with \ls and \ilvl on their paragraphs and
// the marker in \listtext, which readers without lists show as text.
class RtfWriter
{
public:
    // The characters from..to (document positions, to exclusive).
    RtfWriter(const QTextDocument* doc, int from, int to);

    QByteArray write();

private:
    struct RunState
    {
        int font = -1;
        int halfPoints = 0;
        int foreground = 0; // colour table index; 0 is "auto"
        int background = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool protect = false;
        signed char vertical = 0;

        bool operator==(const RunState&) const = default;
    };

    // Where a block is: the cell of the outermost table it is in (tables in
    // cells are written as paragraphs of the outer cell), or no table.
    struct Place
    {
        const QTextTable* table = nullptr;
        int row = -1;
        int column = -1;

        bool operator==(const Place&) const = default;
    };

    template <typename F> void forEachPiece(F&& f) const;
    Place placeOf(const QTextBlock& block) const;
    void rowDefinition(const QTextTable* table, int row);
    void writeListTables();
    void listMarker(const QTextBlock& block);
    QByteArray paragraphWords(const QTextBlock& block, bool inTable) const;
    void collectTables();
    RunState stateFor(const QTextCharFormat& format) const;
    void writeHeader();
    void switchTo(const RunState& next);
    void word(const char* name);
    void word(const char* name, int param);
    void text(const QString& text);
    void character(QChar c);
    void picture(const QTextImageFormat& format);

    const QTextDocument* m_doc;
    int m_from;
    int m_to;
    QByteArray m_out;
    bool m_delimit = false; // the last thing written was a control word
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QVector<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    QVector<const QTextList*> m_lists;         // in the order of their first item
    QHash<const QTextList*, int> m_listNumber; // their \ls: 1, 2...
    RunState m_current;
};

} // namespace richtext
