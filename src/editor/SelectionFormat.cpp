/*
 * Works out which character properties a text box's selection has throughout. Each fragment
 * overlapping the selection is resolved against the document's default font, and a Collector folds
 * the results one by one, keeping a property only while every fragment agrees. Without a
 * selection, the box's current character format stands alone. A selection made only of paragraph
 * breaks falls back to the format at its start. fontText turns an agreed name and size into the
 * status bar's text, filling in unset ones from the document font.
 */
#include "editor/SelectionFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace {

// What a format says once the document's defaults fill what it leaves unset.
struct Resolved
{
    QString family;
    double pointSize;
    bool bold;
    bool italic;
    bool underline;
    bool strikeOut;
    QColor colour;
};

Resolved resolve(const QTextCharFormat& format, const QFont& documentFont)
{
    const QFont font = format.font().resolve(documentFont);
    Resolved result;
    // Family and size stay as the format sets them, empty and 0 when unset, so text that follows
    // the box's font can be told apart from text that names one. The other properties come from
    // the resolved font.
    result.family = format.hasProperty(QTextFormat::FontFamily) ? format.fontFamily() : QString();
    result.pointSize = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    // Anything heavier than Normal counts as bold, so DemiBold text also shows as bold.
    result.bold = font.weight() > QFont::Normal;
    result.italic = font.italic();
    result.underline = font.underline();
    result.strikeOut = font.strikeOut();
    const QBrush brush = format.foreground();
    // A format with no foreground brush is taken as black.
    result.colour = brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
    return result;
}

class Collector
{
public:
    void add(const Resolved& r)
    {
        take(m_format.family, r.family);
        take(m_format.pointSize, r.pointSize);
        take(m_format.bold, r.bold);
        take(m_format.italic, r.italic);
        take(m_format.underline, r.underline);
        take(m_format.strikeOut, r.strikeOut);
        take(m_format.colour, r.colour);
        m_first = false;
    }
    const SelectionFormat& result() const { return m_format; }
    bool isEmpty() const { return m_first; }
    void setDefaults(const QFont& font)
    {
        m_format.defaultFamily = font.family();
        m_format.defaultPointSize = font.pointSizeF();
    }

private:
    template <typename T> void take(std::optional<T>& known, const T& value)
    {
        // The first value seeds each property. After that, a mismatch clears it for good, because
        // a reset optional never takes a value again.
        if (m_first)
            known = value;
        else if (known && !(*known == value))
            known.reset();
    }
    SelectionFormat m_format;
    bool m_first = true;
};

} // namespace

SelectionFormat SelectionFormat::of(const QTextEdit* edit)
{
    Collector collector;
    // A null box gives every property unknown and empty defaults.
    if (!edit)
        return collector.result();
    const QTextDocument* document = edit->document();
    const QFont documentFont = document->defaultFont();
    collector.setDefaults(documentFont);
    const QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection()) {
        collector.add(resolve(edit->currentCharFormat(), documentFont));
        return collector.result();
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Walks blocks from the one holding start until a block begins at or after end. Fragments are
    // whole runs of one format, so a fragment that lies only partly inside the selection still
    // counts.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int fragmentEnd = fragment.position() + fragment.length();
            // Example: for a selection 5..9, a fragment 0..5 is skipped because it ends at start,
            // while a fragment 8..12 counts.
            if (fragmentEnd <= start || fragment.position() >= end)
                continue;
            collector.add(resolve(fragment.charFormat(), documentFont));
        }
    }
    // A selection of paragraph breaks alone has no characters of its own;
    // it then has the properties of its start.
    if (collector.isEmpty()) {
        // The const_cast only builds a cursor that reads the format at start; nothing is written.
        QTextCursor at(const_cast<QTextDocument*>(document));
        at.setPosition(start);
        Collector single;
        single.setDefaults(documentFont);
        single.add(resolve(at.charFormat(), documentFont));
        return single.result();
    }
    return collector.result();
}

QString SelectionFormat::fontText() const
{
    // Both name and size must be agreed; if either is mixed, there is no text.
    if (!family || !pointSize)
        return {};
    const QString name = family->isEmpty() ? defaultFamily : *family;
    // Example: an empty family and size 0 with a document font of Sans at 9 points give "Sans,
    // 9.".
    const double size = *pointSize > 0 ? *pointSize : defaultPointSize;
    // A document font set in pixels has pointSizeF -1, so even the fallback can yield nothing.
    if (name.isEmpty() || size <= 0)
        return {};
    return name + QStringLiteral(", ") + sizeText(size);
}

QString SelectionFormat::sizeText(double points)
{
    // Rounds to tenths first: 10.04 becomes 10.0 and is written "10.", while 10.46 becomes 10.5.
    const double tenths = std::round(points * 10) / 10;
    if (tenths == std::floor(tenths))
        return QString::number(qint64(tenths)) + QLatin1Char('.');
    return QString::number(tenths, 'f', 1);
}
