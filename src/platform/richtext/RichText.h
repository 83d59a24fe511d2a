#pragma once

#include "platform/richtext/ProtectionGuard.h"

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QMimeData;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// Rich text as the notes keep it: RTF in the record files, QTextDocument in
// the editors. The reader takes what the program writes and what common
// word processors write; the writer writes compact RTF that both read back.
namespace richtext {

// Paragraph indents, spacing and tab stops: RTF counts twips (1/1440 inch),
// documents count pixels at 96 to the inch, as QTextEdit lays them out.
inline qreal twipsToLength(int twips)
{
    return twips / 15.0;
}
inline int lengthToTwips(qreal length)
{
    return qRound(length * 15.0);
}

// The character format property that marks protected text.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 0x7270;
// The image format property that holds a picture's RTF group as read, so
// that writing the note again gives back the very bytes it came in (and
// pictures the program cannot show survive, shown as a grey box).
constexpr int PictureRtfProperty = QTextFormat::UserProperty + 0x7271;

// Replaces doc's content with the RTF. Bad RTF yields what can be read (never
// a crash, bounded time and memory). Text that is not RTF at all (no "{\rtf")
// is taken as plain text.
void readRtf(const QByteArray& rtf, QTextDocument* doc);
// Inserts RTF at the cursor (replacing its selection), as one undo step.
void insertRtf(const QByteArray& rtf, QTextCursor& cursor);

// The whole document as RTF; and the cursor's selection as RTF.
QByteArray writeRtf(const QTextDocument* doc);
QByteArray writeRtf(const QTextCursor& selection);

// The visible text of RTF without building a document (for the search);
// every paragraph ends in "\n". It is what readRtf's document gives as plain
// text: non-breaking spaces as spaces, line breaks as "\n".
QString rtfToText(const QByteArray& rtf);
// True when the data starts (after white space) with "{\rtf".
bool looksLikeRtf(const QByteArray& data);

// Protected text: readRtf sets it for \protect runs and writeRtf writes
// \protect for it.
bool isProtected(const QTextCharFormat& format);
void setProtected(QTextCharFormat& format, bool on);
// True when an edit at the cursor (typing at its position, or replacing or
// removing its selection) would change protected text.
bool touchesProtected(const QTextCursor& cursor);

// Clipboard: the selection as text/rtf (and application/rtf), text/html and
// text/plain; and insertion of clipboard data preferring text/rtf, then
// application/rtf, then HTML, then plain text. The caller owns the result.
QMimeData* mimeDataFor(const QTextCursor& selection);
void insertMimeData(QTextCursor& cursor, const QMimeData* data);

} // namespace richtext
