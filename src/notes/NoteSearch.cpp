#include "notes/NoteSearch.h"

#include "platform/richtext/RichText.h"

#include <QTextDocument>

namespace {

// The characters a word is made of, as QTextDocument's own whole-word
// search counts them, so both searches agree on what a word is.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

} // namespace

namespace NoteSearch {

bool boundedAsWord(const QString& text, int at, int length)
{
    if (at > 0 && isWordChar(text.at(at - 1)))
        return false;
    const int end = at + length;
    return end >= text.size() || !isWordChar(text.at(end));
}

int indexIn(const QString& text, const QString& what, int from, SearchOptions options)
{
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int at = text.indexOf(what, std::max(0, from), cs); at >= 0;
         at = text.indexOf(what, at + 1, cs)) {
        if (!options.wholeWord || boundedAsWord(text, at, int(what.size())))
            return at;
    }
    return -1;
}

bool rtfContains(const QByteArray& rtf, const QString& what, SearchOptions options)
{
    return indexIn(richtext::rtfToText(rtf), what, 0, options) >= 0;
}

QTextCursor findIn(QTextDocument* document, const QString& what, int from, SearchOptions options)
{
    // Plain text keeps one character per document position (paragraph
    // ends and frame marks become "\n"), so an index is a position.
    const int at = indexIn(document->toPlainText(), what, from, options);
    if (at < 0)
        return {};
    QTextCursor match(document);
    match.setPosition(at);
    match.setPosition(at + int(what.size()), QTextCursor::KeepAnchor);
    return match;
}

} // namespace NoteSearch

TextFinder::TextFinder(QTextDocument* document) : m_document(document), m_cursor(document) {}

void TextFinder::setCursor(const QTextCursor& cursor)
{
    m_cursor = cursor;
}

int TextFinder::find(const QString& what, SearchOptions options)
{
    m_options = options;
    m_justReplaced = false;
    const QTextCursor match = NoteSearch::findIn(m_document, what, 0, options);
    m_position = match.isNull() ? -1 : match.selectionStart();
    if (!match.isNull())
        m_cursor = match;
    return m_position;
}

int TextFinder::findNext(const QString& what)
{
    int from = m_cursor.position();
    if (!m_justReplaced && m_cursor.hasSelection())
        from = m_cursor.selectionStart() + int(what.size());
    from = std::min(from, m_document->characterCount() - 1);
    m_justReplaced = false;
    const QTextCursor match = NoteSearch::findIn(m_document, what, from, m_options);
    m_position = match.isNull() ? -1 : match.selectionStart();
    if (match.isNull()) {
        m_cursor = QTextCursor(m_document);
        m_cursor.setPosition(std::max(0, from));
    } else {
        m_cursor = match;
    }
    return m_position;
}

int TextFinder::replace(const QString& what, const QString& with)
{
    if (m_cursor.hasSelection() && !richtext::touchesProtected(m_cursor)) {
        // The replacement takes the format of the text it replaces (its
        // first character), not of whatever stands before it.
        QTextCursor first(m_document);
        first.setPosition(m_cursor.selectionStart() + 1);
        m_cursor.insertText(with, first.charFormat());
        m_justReplaced = true;
    }
    return findNext(what);
}

int TextFinder::replaceAll(const QString& what, const QString& with)
{
    if (what.isEmpty())
        return 0;
    int replaced = 0;
    // The first pass takes the selection as it stands when it is a match
    // (that of Find); otherwise the search starts where the selection does.
    const QString selected = m_cursor.selectedText();
    if (!m_cursor.hasSelection() || NoteSearch::indexIn(selected, what, 0, m_options) != 0 ||
        selected.size() != what.size() ||
        (m_options.wholeWord &&
         NoteSearch::findIn(m_document, what, m_cursor.selectionStart(), m_options)
                 .selectionStart() != m_cursor.selectionStart())) {
        const int from = m_cursor.selectionStart();
        m_cursor = QTextCursor(m_document);
        m_cursor.setPosition(from);
        m_justReplaced = false;
        if (findNext(what) < 0)
            return 0;
    }
    // One undo step takes back the whole run.
    QTextCursor block(m_document);
    block.beginEditBlock();
    for (;;) {
        if (m_cursor.hasSelection() && !richtext::touchesProtected(m_cursor))
            ++replaced;
        replace(what, with);
        if (m_position < 0)
            break;
    }
    block.endEditBlock();
    return replaced;
}
