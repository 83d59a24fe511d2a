#include "platform/richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace richtext {

namespace {

// Whether any character in from..to (exclusive) is protected; paragraph
// ends are not characters of the text and never are.
bool rangeHasProtected(const QTextDocument* doc, int from, int to)
{
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() >= to)
                break;
            if (fragment.position() + fragment.length() > from &&
                isProtected(fragment.charFormat()))
                return true;
        }
    }
    return false;
}

} // namespace

bool isProtected(const QTextCharFormat& format)
{
    return format.boolProperty(ProtectedProperty);
}

void setProtected(QTextCharFormat& format, bool on)
{
    if (on)
        format.setProperty(ProtectedProperty, true);
    else
        format.clearProperty(ProtectedProperty);
}

bool touchesProtected(const QTextCursor& cursor)
{
    if (cursor.isNull())
        return false;
    const QTextDocument* doc = cursor.document();
    if (cursor.hasSelection())
        return rangeHasProtected(doc, cursor.selectionStart(), cursor.selectionEnd());
    // Typing goes between two characters: it would change protected text
    // when it lands inside a protected run, or in front of one at the start
    // of a paragraph. At the end of a protected run it only adds text.
    const int position = cursor.position();
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid() || position >= block.position() + block.length() - 1)
        return false;
    if (!rangeHasProtected(doc, position, position + 1))
        return false;
    return position == block.position() || rangeHasProtected(doc, position - 1, position);
}

} // namespace richtext
