/*
 * Moves rich text between a text cursor and MIME data for copy and paste. Copying offers the
 * selection as RTF under two MIME types, as HTML and as plain text; pasting takes the first usable
 * form, in the order RTF, HTML, text.
 */
#include "platform/richtext/CodePage.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace richtext {

namespace {

const char* const rtfTypes[] = {"text/rtf", "application/rtf"};

} // namespace

QMimeData* mimeDataFor(const QTextCursor& selection)
{
    auto* data = new QMimeData;
    // A null cursor or no selection still yields an empty object.
    if (selection.isNull() || !selection.hasSelection())
        return data;
    const QByteArray rtf = writeRtf(selection);
    for (const char* type : rtfTypes)
        data->setData(QLatin1String(type), rtf);
    const QTextDocumentFragment fragment(selection);
    data->setHtml(fragment.toHtml(QByteArrayLiteral("utf-8")));
    data->setText(fragment.toPlainText());
    return data;
}

void insertMimeData(QTextCursor& cursor, const QMimeData* data)
{
    if (!data || cursor.isNull())
        return;
    for (const char* type : rtfTypes) {
        const QByteArray rtf = data->data(QLatin1String(type));
        // RTF wins whenever either type holds bytes that look like RTF; insertRtf then does the
        // whole insertion.
        if (looksLikeRtf(rtf)) {
            insertRtf(rtf, cursor);
            return;
        }
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (data->hasHtml())
        cursor.insertFragment(QTextDocumentFragment::fromHtml(data->html()));
    else if (data->hasText())
        // A text that looks like RTF is still text here: it was copied as such.
        DocumentBuilder::insertPlainText(cursor, cleanPlainText(data->text()));
    cursor.endEditBlock();
}

} // namespace richtext
