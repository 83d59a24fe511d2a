#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCursor>

class QTextDocument;

// How a search compares: letter case counts, and only whole words match.
struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
};

// Matching on the text a person reads. Notes are searched through their
// visible text, never their RTF: a font name in the header or a control word
// must not make a note match, and "\u233" or "\'e9" must match "é".
namespace NoteSearch {

// The position of the first match of `what` in `text` at or after `from`;
// -1 when there is none (and always for an empty `what`). A whole word is
// bounded by the text's ends or by characters that are neither letters,
// digits nor "_", as the rich-text editor counts words.
int indexIn(const QString& text, const QString& what, int from, SearchOptions options);

// True when the `length` characters at `at` in `text` stand as a whole word.
bool boundedAsWord(const QString& text, int at, int length);

// True when the visible text of a note's RTF holds `what`.
bool rtfContains(const QByteArray& rtf, const QString& what, SearchOptions options);

// The first match in the document at or after `from`, selected; a null
// cursor when there is none.
QTextCursor findIn(QTextDocument* document, const QString& what, int from, SearchOptions options);

} // namespace NoteSearch

// Find, Find Next, Replace and Replace All on one document, as the
// find/replace window runs them. The finder holds the selection it works on;
// the window shows it in the text box after each step.
class TextFinder
{
public:
    explicit TextFinder(QTextDocument* document);

    // The selection the next step starts from (the box's selection).
    void setCursor(const QTextCursor& cursor);
    QTextCursor cursor() const { return m_cursor; }
    // The options Find Next uses when no Find has set them.
    void setOptions(SearchOptions options) { m_options = options; }

    // Searches from the start; the position of the match, or -1.
    int find(const QString& what, SearchOptions options);
    // Searches on from just past the current match (or from the end of the
    // text just put in by Replace) with the options of the last Find. When
    // nothing more is found the selection is dropped at the point searched
    // from.
    int findNext(const QString& what);
    // Puts `with` in place of the current selection, in the selection's own
    // character format, then finds the next match. Without a selection, or
    // on protected text, nothing is replaced and the search just goes on.
    int replace(const QString& what, const QString& with);
    // Replaces the current match and every later one; the number replaced.
    // A selection that is not a match of `what` is left alone (the search
    // starts at it): text the person had selected is not replaced unseen.
    // Each search starts behind the text put in, so a replacement that holds
    // the searched text is never searched again and the loop ends.
    int replaceAll(const QString& what, const QString& with);

    int lastPosition() const { return m_position; }

private:
    QTextDocument* m_document;
    QTextCursor m_cursor;
    SearchOptions m_options;
    int m_position = -1;
    bool m_justReplaced = false;
};
