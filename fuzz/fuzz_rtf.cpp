// Notes are RTF: from the notes file, from the clipboard, from files that
// word processors wrote. Reading any bytes must give a document; the text
// scanner of the search must see the same text as the reader; and what the
// writer makes of the document must read back as the same document.

#include "FuzzSupport.h"
#include "platform/richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

namespace {

// What rtfToText gives for a document: every paragraph ended by "\n".
QString scannedText(const QTextDocument& doc)
{
    const QString plain = doc.toPlainText();
    return doc.lastBlock().length() > 1 ? plain + QLatin1Char('\n') : plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);

    QTextDocument doc;
    richtext::readRtf(input, &doc);
    const QString text = doc.toPlainText();
    FUZZ_CHECK(richtext::rtfToText(input) == scannedText(doc));

    const QByteArray written = richtext::writeRtf(&doc);
    FUZZ_CHECK(richtext::looksLikeRtf(written));
    QTextDocument again;
    richtext::readRtf(written, &again);
    FUZZ_CHECK(again.toPlainText() == text);
    FUZZ_CHECK(richtext::writeRtf(&again) == written);
    FUZZ_CHECK(richtext::rtfToText(written) == scannedText(doc));

    // Pasted into the middle of a note, over a selection, the input leaves
    // the text around it alone.
    QTextDocument note;
    note.setPlainText(QStringLiteral("before\nafter"));
    QTextCursor cursor(&note);
    cursor.setPosition(3);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    richtext::insertRtf(input, cursor);
    const QString pasted = note.toPlainText();
    FUZZ_CHECK(pasted.startsWith(QLatin1String("bef")) && pasted.endsWith(QLatin1String("ter")));

    // The selection writer and the protection check on what was read.
    QTextCursor selection(&doc);
    selection.setPosition(doc.characterCount() / 3);
    (void)richtext::touchesProtected(selection);
    selection.setPosition(doc.characterCount() - 1, QTextCursor::KeepAnchor);
    (void)richtext::touchesProtected(selection);
    QTextDocument part;
    richtext::readRtf(richtext::writeRtf(selection), &part);
    FUZZ_CHECK(part.toPlainText().size() <= text.size());
    return 0;
}
