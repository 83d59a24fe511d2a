/*
 * Entry points that turn RTF bytes into QTextDocument content: readRtf replaces a whole document
 * and insertRtf inserts at a cursor. Both fall back to plain text when the bytes lack an RTF
 * header. readInto wires an RtfParser to a DocumentBuilder and passes the builder the parser,
 * which must happen before parse().
 */
#include "platform/richtext/CodePage.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfParser.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richtext {

namespace {

void readInto(const QByteArray& rtf, QTextCursor& cursor, DocumentBuilder::Mode mode)
{
    DocumentBuilder builder(cursor, mode);
    RtfParser parser(rtf, builder);
    builder.setParser(&parser);
    parser.parse();
    // The final paragraph state covers text after the last \par.
    builder.finish(parser.state().para);
}

} // namespace

bool looksLikeRtf(const QByteArray& data)
{
    int i = 0;
    // A UTF-8 byte order mark and leading whitespace are skipped, so "\xEF\xBB\xBF  {\rtf1" counts
    // as RTF.
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() &&
           (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\r' || data.at(i) == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

void readRtf(const QByteArray& rtf, QTextDocument* doc)
{
    if (!doc)
        return;
    // Loading is not an edit: like setHtml(), it leaves no undo history.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!looksLikeRtf(rtf)) {
        doc->setPlainText(plainTextFromBytes(rtf));
    } else {
        QTextCursor cursor(doc);
        // One change for the layout to follow, not one per run.
        cursor.beginEditBlock();
        readInto(rtf, cursor, DocumentBuilder::Mode::WholeDocument);
        cursor.endEditBlock();
    }
    // Restores whatever undo setting the document had before.
    doc->setUndoRedoEnabled(undo);
}

void insertRtf(const QByteArray& rtf, QTextCursor& cursor)
{
    if (cursor.isNull())
        return;
    cursor.beginEditBlock();
    // Any selection is replaced by the inserted text, inside the same edit block.
    cursor.removeSelectedText();
    if (looksLikeRtf(rtf)) {
        readInto(rtf, cursor, DocumentBuilder::Mode::Insertion);
    } else {
        DocumentBuilder::insertPlainText(cursor, plainTextFromBytes(rtf));
    }
    cursor.endEditBlock();
}

} // namespace richtext
