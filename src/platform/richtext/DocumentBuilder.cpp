#include "platform/richtext/DocumentBuilder.h"

#include "platform/richtext/RichText.h"

#include <QFont>
#include <QTextCursor>

namespace richtext {

DocumentBuilder::DocumentBuilder(QTextCursor& cursor, Mode mode)
    : m_cursor(cursor), m_mode(mode), m_targetFormat(cursor.blockFormat())
{}

void DocumentBuilder::insertPlainText(QTextCursor& cursor, const QString& text)
{
    QTextCharFormat format = cursor.charFormat();
    setProtected(format, false);
    cursor.insertText(text, format);
}

void DocumentBuilder::follow()
{
    if (!(m_state == m_runState)) {
        flushRun();
        m_runState = m_state;
    }
}

void DocumentBuilder::text(const char* latin1, int length)
{
    follow();
    m_run.append(QLatin1String(latin1, length));
}

void DocumentBuilder::character(QChar c)
{
    follow();
    m_run.append(c);
}

void DocumentBuilder::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, formatFor(m_runState));
    m_run.clear();
}

void DocumentBuilder::paragraph(RtfAlignment alignment)
{
    flushRun();
    if (m_mode == Mode::WholeDocument || m_paragraphs > 0)
        align(alignment);
    // The new paragraph starts in the formatting of the paragraph mark, so
    // that typing into an empty paragraph continues in it.
    m_cursor.insertBlock(QTextBlockFormat(), formatFor(m_state));
    ++m_paragraphs;
}

void DocumentBuilder::finish(RtfAlignment alignment)
{
    flushRun();
    if (m_mode == Mode::WholeDocument)
        align(alignment);
    else if (m_paragraphs > 0)
        m_cursor.setBlockFormat(m_targetFormat);
}

void DocumentBuilder::align(RtfAlignment alignment)
{
    QTextBlockFormat format = m_cursor.blockFormat();
    switch (alignment) {
    case RtfAlignment::Left:
        format.clearProperty(QTextFormat::BlockAlignment);
        break;
    case RtfAlignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlignment::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case RtfAlignment::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    m_cursor.setBlockFormat(format);
}

QTextCharFormat DocumentBuilder::formatFor(const RtfCharState& state) const
{
    QTextCharFormat format;
    if (m_parser) {
        const QString family = m_parser->fontFamily(state.font);
        if (!family.isEmpty())
            format.setFontFamily(family);
        const QColor foreground = m_parser->colour(state.foreground);
        if (foreground.isValid())
            format.setForeground(foreground);
        const QColor background = m_parser->colour(state.background);
        if (background.isValid())
            format.setBackground(background);
    }
    if (state.halfPoints > 0)
        format.setFontPointSize(state.halfPoints / 2.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (state.protect)
        setProtected(format, true);
    return format;
}

} // namespace richtext
