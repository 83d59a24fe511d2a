#pragma once

#include "platform/richtext/RtfParser.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextCursor;

namespace richtext {

// Builds what the RTF parser reads into a document at a cursor: text runs
// with their character formats (a run is inserted only when the format
// changes, so heavily grouped RTF still makes few insertions) and
// paragraphs with their alignment, indents, spacing and tab stops.
class DocumentBuilder : public RtfSink
{
public:
    enum class Mode
    {
        // The cursor is in an emptied document: every paragraph takes the
        // alignment the RTF gives it.
        WholeDocument,
        // Insertion into text: the paragraphs around the insertion point
        // keep their own alignment, the ones the RTF adds get theirs.
        Insertion,
    };

    DocumentBuilder(QTextCursor& cursor, Mode mode);

    // Inserts plain text at the cursor in the format there, but never
    // protected: what is pasted or typed stays editable.
    static void insertPlainText(QTextCursor& cursor, const QString& text);

    void setParser(const RtfParser* parser) { m_parser = parser; }
    // Writes what is still pending; para is the formatting in force at the
    // end.
    void finish(const RtfParaState& para);

    void text(const char* latin1, int length) override;
    void character(QChar c) override;
    void paragraph(const RtfParaState& para) override;
    void formatChanged(const RtfCharState& state) override { m_state = state; }
    void picture(const RtfPicture& picture) override;

private:
    void follow();
    void flushRun();
    void shape(const RtfParaState& para);
    QTextCharFormat formatFor(const RtfCharState& state) const;

    QTextCursor& m_cursor;
    Mode m_mode;
    const RtfParser* m_parser = nullptr;
    QString m_run;
    RtfCharState m_runState;
    RtfCharState m_state;
    int m_paragraphs = 0;
    QTextBlockFormat m_targetFormat;
};

} // namespace richtext
