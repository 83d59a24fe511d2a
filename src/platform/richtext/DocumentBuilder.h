#pragma once

#include "platform/richtext/RtfParser.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLength>
#include <QVector>

class QTextCursor;
class QTextList;
class QTextTable;

namespace richtext {

// Builds what the RTF parser reads into a document at a cursor: text runs
// with their character formats (a run is inserted only when the format
// changes, so heavily grouped RTF still makes few insertions) and
// paragraphs with their alignment, indents, spacing and tab stops; tables
// (a QTextTable for consecutive rows) and list items (QTextList).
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
    void tableBegin() override;
    void cell(const RtfParaState& para) override;
    void row(const RtfRow& row) override;
    void tableEnd() override;

    // The cells of a row past the last column go on as paragraphs of its
    // last cell.
    static constexpr int maxColumns = RtfParser::maxColumns;

private:
    void follow()
    {
        if (m_needCell)
            enterCell();
        if (!(m_state == m_runState)) {
            flushRun();
            m_runState = m_state;
        }
    }
    void flushRun();
    void endParagraph(const RtfParaState& para);
    void shape(const RtfParaState& para);
    void enterCell();
    void addColumn();
    QTextCharFormat formatFor(const RtfCharState& state) const;

    QTextCursor& m_cursor;
    Mode m_mode;
    const RtfParser* m_parser = nullptr;
    QString m_run;
    RtfCharState m_runState;
    RtfCharState m_state;
    int m_paragraphs = 0;
    QTextBlockFormat m_targetFormat;

    // The table being read: the cell the cursor is in, or (m_needCell) the
    // one the next content goes in, and the widths the rows gave.
    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_needCell = false;
    bool m_rowDone = false;
    QVector<QTextLength> m_widths;
    int m_widthCells = 0; // the cells of the row m_widths come from
    // The lists being read, by RtfListItem key and level.
    QHash<QPair<int, int>, QPointer<QTextList>> m_lists;
};

} // namespace richtext
