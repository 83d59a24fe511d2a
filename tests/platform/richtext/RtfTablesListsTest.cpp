/*
 * Tests how the rich text library reads and writes RTF tables and lists. Each RTF case is read
 * into a QTextDocument and reduced by structure() to one line per block, and those lines are
 * compared with the expected ones. checkRoundTrip() then also requires rtfToText() to agree with
 * the document's plain text, and requires writing and reading again to give the same lines and
 * byte-identical RTF. Documents built with QTextCursor's own tables and lists must survive the
 * same trip. Written lists must carry markers for readers without list support, pasted tables must
 * keep the text around them and undo in one step, and oversized tables must be split into bounded
 * ones.
 */
#include "platform/richtext/RichText.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <functional>

using namespace richtext;

namespace {

// Gives short names for the expected lines: letters and numerals follow what an item would show.
// Any other style prints as "style" plus its number, so it still shows up in a failing comparison.
QString styleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return "disc";
    case QTextListFormat::ListCircle:
        return "circle";
    case QTextListFormat::ListSquare:
        return "square";
    case QTextListFormat::ListDecimal:
        return "decimal";
    case QTextListFormat::ListLowerAlpha:
        return "a";
    case QTextListFormat::ListUpperAlpha:
        return "A";
    case QTextListFormat::ListLowerRoman:
        return "i";
    case QTextListFormat::ListUpperRoman:
        return "I";
    default:
        return "style" + QString::number(style);
    }
}

// A block's text with bold and italic runs marked.
QString markedText(const QTextBlock& block)
{
    QString out;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        QString text = it.fragment().text();
        if (f.fontItalic())
            text = "<i>" + text + "</i>";
        // Bold wraps outside italic, so a bold italic fragment x gives <b><i>x</i></b>.
        if (f.fontWeight() > QFont::Normal)
            text = "<b>" + text + "</b>";
        out += text;
    }
    return out;
}

// The structure of a document, a line a block: the table cell it is in
// (with the table's size and column widths in twips at its first cell), the
// list it is an item of (style, indent, item number; lists told apart by
// letters in order of appearance), its left margin if any, and its text.
QStringList structure(const QTextDocument& doc)
{
    QStringList lines;
    QList<const QTextTable*> tables;
    QList<const QTextList*> lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line;
        const QTextCursor at(block);
        // A table's header line comes once, just before the line of its first block. Tables and
        // lists are numbered by first appearance and found again by pointer, so later blocks of
        // the same one get the same number.
        if (const QTextTable* table = at.currentTable()) {
            if (!tables.contains(table)) {
                tables << table;
                QStringList widths;
                for (const QTextLength& w : table->format().columnWidthConstraints())
                    widths << (w.type() == QTextLength::FixedLength
                                   ? QString::number(lengthToTwips(w.rawValue()))
                                   : QString("var"));
                lines << QString("table %1: %2x%3 widths %4")
                             .arg(tables.size())
                             .arg(table->rows())
                             .arg(table->columns())
                             .arg(widths.join(','));
            }
            // For example, the second cell of the first row of the first table prints "t1 0,1 ",
            // and a cell covering two extra columns adds "+2".
            const QTextTableCell cell = table->cellAt(block.position());
            line += QString("t%1 %2,%3")
                        .arg(tables.indexOf(table) + 1)
                        .arg(cell.row())
                        .arg(cell.column());
            if (cell.columnSpan() > 1)
                line += "+" + QString::number(cell.columnSpan() - 1);
            line += " ";
        }
        if (const QTextList* list = block.textList()) {
            if (!lists.contains(list))
                lists << list;
            // For instance, "bcircle/2#1 " is the second list seen, in circle style at indent 2,
            // first item. itemNumber() counts from 0, hence the + 1.
            line += QString("%1%2/%3#%4 ")
                        .arg(QChar('a' + lists.indexOf(list)))
                        .arg(styleName(list->format().style()))
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block) + 1);
        }
        const QTextBlockFormat f = block.blockFormat();
        // Margins print only when set, so blocks that never set one show no li= or fi=.
        if (f.hasProperty(QTextFormat::BlockLeftMargin))
            line += QString("li=%1 ").arg(lengthToTwips(f.leftMargin()));
        if (f.hasProperty(QTextFormat::TextIndent))
            line += QString("fi=%1 ").arg(lengthToTwips(f.textIndent()));
        lines << line + ": " + markedText(block);
    }
    return lines;
}

// What rtfToText must give for a document.
QString expectedText(const QTextDocument& doc)
{
    // rtfToText() ends with a newline when the last block holds text. QTextBlock::length() counts
    // the block's separator, so a length above 1 means text: a last block "y" gives "...y\n",
    // while a document ending in an empty block already ends in "\n".
    const QString plain = doc.toPlainText();
    return doc.lastBlock().length() > 1 ? plain + "\n" : plain;
}

QByteArray rtf(const QByteArray& body)
{
    // Wraps a body in an RTF header whose font table has four fonts, two with \fcharset2, which
    // list markers below select with \f1 and \f3. The closing brace goes after the body.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset2 Symbol;}"
           "{\\f2\\fmodern Courier New;}{\\f3\\fcharset2 Wingdings;}}\r\n" +
           body + "}";
}

// Reads the RTF, compares what it gives, then writes and reads it again:
// the same structure, the scanner's text the reader's, and stable RTF.
void checkRoundTrip(const QByteArray& input, const QStringList& expected)
{
    QTextDocument doc;
    readRtf(input, &doc);
    QCOMPARE(structure(doc), expected);
    QCOMPARE(rtfToText(input), expectedText(doc));

    const QByteArray written = writeRtf(&doc);
    QTextDocument again;
    readRtf(written, &again);
    QCOMPARE(structure(again), expected);
    QCOMPARE(rtfToText(written), expectedText(again));
    // The writer must be stable: RTF written from the reread document equals the first output byte
    // for byte.
    QCOMPARE(writeRtf(&again), written);
}

using Build = std::function<void(QTextCursor&)>;

} // namespace

// Lets a builder function serve as a QTest data column.
Q_DECLARE_METATYPE(Build)

class RtfTablesListsTest : public QObject
{
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
    void lists_data();
    void lists();
    void madeHereRoundTrip_data();
    void madeHereRoundTrip();
    void writtenListsShowTheirMarkers();
    void pastedTableKeepsSurroundingText();
    void hugeTablesStayBounded();
};

void RtfTablesListsTest::tables_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    // Cell widths are the differences between successive \cellx right edges: 2000 and 4000 give
    // 2000,2000. The last line is the empty block after the final \par.
    QTest::newRow("2x2 between paragraphs")
        << rtf("\\pard Before\\par\r\n"
               "\\trowd\\trgaph108\\cellx2000\\cellx4000 \\intbl A\\cell {\\b B}\\cell\\row\r\n"
               "\\trowd\\trgaph108\\cellx2000\\cellx4000 \\intbl C\\cell D {\\i e}\\cell\\row\r\n"
               "\\pard After\\par")
        << QStringList{
               ": Before",   "table 1: 2x2 widths 2000,2000", "t1 0,0 : A", "t1 0,1 : <b>B</b>",
               "t1 1,0 : C", "t1 1,1 : D <i>e</i>",           ": After",    ": "};
    // \trleft-108 moves the row's left edge, so the first cell spans 1000 - (-108) = 1108. The
    // group at the end repeats the row definition and ends the row without adding cells.
    QTest::newRow("left edge, borders, row defined again at its end")
        << rtf("Text\\par\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs"
               "\\cellx1000\\clbrdrt\\brdrs\\cellx3000\\pard\\intbl\\ql x\\cell y\\cell"
               "{\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx3000\\row}\\pard end")
        << QStringList{": Text", "table 1: 1x2 widths 1108,2000", "t1 0,0 : x", "t1 0,1 : y",
                       ": end"};
    // The table takes three columns from the edges 1000, 2000 and 3500, giving widths
    // 1000,1000,1500. In shorter rows the last cell spans the remaining columns: b covers columns
    // 1-2 and f covers all three.
    QTest::newRow("rows of differing cell counts")
        << rtf("\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\cellx3500\\intbl c\\cell d\\cell e\\cell\\row"
               "\\trowd\\cellx3000\\intbl f\\cell\\row\\pard")
        << QStringList{": ",         "table 1: 3x3 widths 1000,1000,1500",
                       "t1 0,0 : a", "t1 0,1+1 : b",
                       "t1 1,0 : c", "t1 1,1 : d",
                       "t1 1,2 : e", "t1 2,0+2 : f",
                       ": "};
    // \par inside a cell makes another paragraph in the same cell. "three", after the last \cell,
    // still lands in column 1, which \cellx2000 defines.
    QTest::newRow("paragraphs in cells, text after the last cell")
        << rtf("x\\par\\trowd\\cellx1000\\cellx2000\\intbl one\\par two\\cell three\\row\\pard y")
        << QStringList{": x",
                       "table 1: 1x2 widths 1000,1000",
                       "t1 0,0 : one",
                       "t1 0,0 : two",
                       "t1 0,1 : three",
                       ": y"};
    // Empty cells still count: edges 1000, 1500 and 2500 give widths 1000,500,1000.
    QTest::newRow("empty cells")
        << rtf("x\\par\\trowd\\cellx1000\\cellx1500\\cellx2500\\intbl\\cell\\cell z\\cell\\row"
               "\\pard y")
        << QStringList{
               ": x", "table 1: 1x3 widths 1000,500,1000", "t1 0,0 : ", "t1 0,1 : ", "t1 0,2 : z",
               ": y"};
    // Text at \itap2 is flattened into the outer cell as paragraphs. The \*\nesttableprops and
    // \nonesttables groups add nothing, so neither the inner row definition nor the extra \par
    // shows.
    QTest::newRow("nested table kept as paragraphs of the outer cell")
        << rtf("\\pard\\plain x\\par\\trowd\\cellx4000\\pard\\intbl outer\\par"
               "\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl\\itap1 after\\cell\\row\\pard y")
        << QStringList{": x",
                       "table 1: 1x1 widths 4000",
                       "t1 0,0 : outer",
                       "t1 0,0 : n1",
                       "t1 0,0 : n2",
                       "t1 0,0 : after",
                       ": y"};
    // The empty paragraph between the rows keeps the tables apart, as table 1 and table 2.
    QTest::newRow("two tables, one paragraph apart")
        << rtf("\\trowd\\cellx1000\\intbl a\\cell\\row\\pard\\par"
               "\\trowd\\cellx2000\\intbl b\\cell\\row\\pard")
        << QStringList{": ", "table 1: 1x1 widths 1000", "t1 0,0 : a",
                       ": ", "table 2: 1x1 widths 2000", "t2 0,0 : b",
                       ": "};
    // Each cell is at most a few metres wide, but the row goes on past the
    // widest: written back, its edges lie beyond that width.
    QTest::newRow("cells wider than the widest, edges beyond it")
        << rtf("\\trowd\\cellx300000\\cellx300004\\cellx600000\\intbl a\\cell b\\cell c\\cell"
               "\\row\\pard")
        << QStringList{": ",         "table 1: 1x3 widths 126720,4,126720",
                       "t1 0,0 : a", "t1 0,1 : b",
                       "t1 0,2 : c", ": "};
    // With no closing \cell, \row or brace, the open row is still built from its definition, with
    // B in its second cell, and an empty block follows.
    QTest::newRow("truncated in a row")
        << QByteArray("{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B")
        << QStringList{": x", "table 1: 1x2 widths 1000,1000", "t1 0,0 : A", "t1 0,1 : B", ": "};
}

void RtfTablesListsTest::tables()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    checkRoundTrip(input, expected);
}

void RtfTablesListsTest::lists_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    // Old-style \pn bullet numbering. The \pntext group holds the visible marker, which the reader
    // drops instead of keeping it as text.
    const QByteArray bulletPn = "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{"
                                "\\pntxtb\\'B7}}";
    // The second paragraph repeats only \pntext, without \pard, so it stays in the same list as
    // item 2.
    QTest::newRow("bullets, paragraph numbering form")
        << rtf("\\pard Before\\par\r\n"
               "\\pard" +
               bulletPn +
               "\\fi-720\\li720 one\\par\r\n{\\pntext\\f1\\'B7\\tab}two {\\b bold}\\par\r\n"
               "\\pard After\\par")
        << QStringList{": Before", "adisc/1#1 : one", "adisc/1#2 : two <b>bold</b>", ": After",
                       ": "};
    // \li720 with \fi-360 fits indent 1 exactly and shows no margin, while \li1000 leaves 1000 -
    // 720 = 280 twips as the block's own left margin. Each \pard with a new \pn starts another
    // list, so "again" is list d at item 1 although a was decimal too.
    QTest::newRow("numbers, paragraph numbering form, restarting after a paragraph")
        << rtf("\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"
               "{\\pntxta.}}\\fi-360\\li720 one\\par{\\pntext\\f0 2.\\tab}two\\par"
               "\\pard between\\par"
               "\\pard{\\pntext\\f0 a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta)}}\\li1000 x\\par"
               "\\pard{\\pntext\\f0 I.\\tab}{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta.}}y\\par"
               "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}again")
        << QStringList{"adecimal/1#1 : one", "adecimal/1#2 : two", ": between",
                       "ba/1#1 li=280 : x",  "cI/1#1 : y",         "ddecimal/1#1 : again"};
    // List-table form: \ls1 maps through the override table to list 77, and \ilvl1 picks the
    // second level, a bullet with an o marker, shown as circle at indent 2. Unlike the \pn form,
    // the list goes on after the unlisted "plain" paragraph, so "third" is item 3.
    QTest::newRow("list table: numbers with circles nested")
        << rtf("{\\*\\listtable{\\list\\listtemplateid-1{\\listlevel\\levelnfc0\\levelnfcn0"
               "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\leveltemplateid5\\'02\\'00.;}"
               "{\\levelnumbers\\'01;}\\fi-360\\li720\\lin720 "
               "}{\\listlevel\\levelnfc23\\levelnfcn23"
               "{\\leveltext\\'01o;}{\\levelnumbers;}\\f2\\fbias0 \\fi-360\\li1440\\lin1440 }"
               "{\\listname ;}\\listid77}}\r\n"
               "{\\*\\listoverridetable{\\listoverride\\listid77\\listoverridecount0\\ls1}}\r\n"
               "\\pard\\fi-360\\li720\\ls1{\\listtext\\pard\\plain 1.\\tab}first\\par\r\n"
               "\\pard\\fi-360\\li1440\\ls1\\ilvl1{\\listtext\\pard\\plain\\f2 "
               "o\\tab}inner\\par\r\n"
               "\\pard\\fi-360\\li720\\ls1{\\listtext\\pard\\plain 2.\\tab}second\\par\r\n"
               "\\pard plain\\par\r\n"
               "\\pard\\fi-360\\li720\\ls1{\\listtext\\pard\\plain 3.\\tab}third")
        << QStringList{"adecimal/1#1 : first", "bcircle/2#1 : inner", "adecimal/1#2 : second",
                       ": plain", "adecimal/1#3 : third"};
    // Control words may come in either order inside an override. The two bullet levels differ only
    // in their \leveltext character: list 5's reads as square and list 6's first level as disc,
    // while \levelnfc4 gives lower-case letters.
    QTest::newRow("list table: squares, discs and letters")
        << rtf("{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}}"
               "\\listid5}{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}"
               "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid6}}"
               "{\\*\\listoverridetable{\\listoverride\\ls2\\listid5}{\\listoverride\\listid6\\ls3}"
               "}"
               "\\pard\\ls2{\\listtext\\f3\\u-3929?\\tab}sq\\par"
               "\\pard\\ls3{\\listtext\\'b7\\tab}disc\\par"
               "\\pard\\ls3\\ilvl1{\\listtext a)\\tab}letter")
        << QStringList{"asquare/1#1 : sq", "bdisc/1#1 : disc", "ca/2#1 : letter"};
    // \ls9 has no override entry and \pnlvlcont starts no list, so both stay plain paragraphs and
    // the \listtext marker is dropped.
    QTest::newRow("unknown list: a plain paragraph, marker not in the text")
        << rtf("\\pard\\ls9{\\listtext 1.\\tab}text\\par\\pard{\\*\\pn\\pnlvlcont}more")
        << QStringList{": text", ": more"};
    // Table and list prefixes combine on one line.
    QTest::newRow("list in a table cell")
        << rtf("x\\par\\trowd\\cellx3000\\pard\\intbl" + bulletPn +
               "\\fi-360\\li720 item\\cell\\row\\pard y")
        << QStringList{": x", "table 1: 1x1 widths 3000", "t1 0,0 adisc/1#1 : item", ": y"};
}

void RtfTablesListsTest::lists()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    checkRoundTrip(input, expected);
}

void RtfTablesListsTest::madeHereRoundTrip_data()
{
    QTest::addColumn<Build>("build");
    QTest::newRow("table with fixed widths and formatted cells") << Build([](QTextCursor& c) {
        c.insertText("before");
        QTextTableFormat format;
        format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                          QTextLength(QTextLength::FixedLength, 200),
                                          QTextLength(QTextLength::FixedLength, 50)});
        format.setCellPadding(4);
        QTextTable* table = c.insertTable(2, 3, format);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        table->cellAt(0, 0).firstCursorPosition().insertText("r0c0", bold);
        table->cellAt(0, 2).firstCursorPosition().insertText("r0c2");
        QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
        cell.insertText("two");
        cell.insertBlock();
        cell.insertText("paragraphs");
        c.movePosition(QTextCursor::End);
        c.insertText("after");
    });
    // With no width constraints, structure() prints the header as "widths " with nothing after it.
    QTest::newRow("table at the start, widths not fixed") << Build([](QTextCursor& c) {
        QTextTable* table = c.insertTable(1, 2);
        table->cellAt(0, 1).firstCursorPosition().insertText("b");
    });
    QTest::newRow("lists of every style, nested") << Build([](QTextCursor& c) {
        c.insertText("intro");
        c.insertBlock();
        QTextList* outer = c.insertList(QTextListFormat::ListDecimal);
        c.insertText("one");
        c.insertBlock();
        c.insertText("two");
        // Each style gets its own list at indent 2, because createList() turns the current block
        // into a new list's first item.
        for (const auto style :
             {QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare,
              QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
              QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman}) {
            QTextListFormat format;
            format.setStyle(style);
            format.setIndent(2);
            c.insertBlock();
            c.createList(format);
            c.insertText("nested");
        }
        c.insertBlock();
        // Puts the block back into the outer decimal list, so "three" is its item 3.
        outer->add(c.block());
        c.insertText("three");
        // An empty block format ends the list for "end".
        c.insertBlock(QTextBlockFormat());
        c.insertText("end");
    });
    QTest::newRow("list items with a margin, in a table") << Build([](QTextCursor& c) {
        QTextBlockFormat margin;
        // A 300-twip left margin on a list item, kept apart from the list's indent.
        margin.setLeftMargin(twipsToLength(300));
        c.setBlockFormat(margin);
        c.insertList(QTextListFormat::ListSquare);
        c.insertText("indented");
        c.insertBlock(QTextBlockFormat());
        QTextTableFormat format;
        format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120)});
        QTextTable* table = c.insertTable(1, 1, format);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.insertList(QTextListFormat::ListDecimal);
        cell.insertText("in cell");
        cell.insertBlock();
        cell.insertText("second");
    });
}

// A document made with QTextCursor's tables and lists reads back as it was.
void RtfTablesListsTest::madeHereRoundTrip()
{
    QFETCH(Build, build);
    QTextDocument original;
    QTextCursor cursor(&original);
    build(cursor);
    const QByteArray written = writeRtf(&original);
    QTextDocument read;
    readRtf(written, &read);

    // The original's own structure is the expectation, apart from widths that RTF cannot leave
    // open; the pattern below matches only a header with an empty widths list.
    QStringList expected = structure(original);
    // A column without a fixed width has none in RTF: it comes back fixed,
    // at its share of the page.
    expected.replaceInStrings(QRegularExpression("widths $"), "widths 4680,4680");
    QCOMPARE(structure(read), expected);
    QCOMPARE(rtfToText(written), expectedText(read));
    // Writing the reread document must give the same bytes again.
    QCOMPARE(writeRtf(&read), written);
}

// Readers without lists show the marker that \listtext holds.
void RtfTablesListsTest::writtenListsShowTheirMarkers()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.createList(QTextListFormat::ListDisc);
    c.insertText("dot");
    // An empty block format ends the disc list, and createList() then starts the roman one.
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListUpperRoman);
    c.insertText("x");
    c.insertBlock();
    c.insertText("y");
    const QByteArray written = writeRtf(&doc);
    // Each item's \listtext group holds its marker followed by \tab.
    for (const char* marker :
         {"{\\listtext\\'95\\tab}dot", "{\\listtext I.\\tab}x", "{\\listtext II.\\tab}y"})
        QVERIFY2(written.contains(marker), written.constData());

    // The same RTF without the list table: the markers are what shows.
    QByteArray bare = written;
    // Renaming the two destinations to unknown \* ones makes a reader skip them, and turning
    // \listtext into \plain groups lets their markers through as ordinary text.
    bare.replace("\\*\\listtable", "\\*\\x").replace("\\*\\listoverridetable", "\\*\\y");
    bare.replace("{\\listtext", "{\\plain");
    QTextDocument plain;
    readRtf(bare, &plain);
    QCOMPARE(plain.toPlainText(), QString("\u2022\tdot\nI.\tx\nII.\ty"));
}

void RtfTablesListsTest::pastedTableKeepsSurroundingText()
{
    QTextDocument doc;
    doc.setPlainText("head\ntail");
    QTextCursor cursor(&doc);
    // The cursor goes between "he" and "ad" of "head".
    cursor.setPosition(2);
    // The RTF's leading \par ends "he" and the table follows; the final x joins the rest of the
    // split paragraph as "xad".
    insertRtf(rtf("\\par\\trowd\\cellx1000\\intbl A\\cell B\\cell\\row\\pard x"), cursor);
    // Only one \cellx is given for two cells, so the second column's width stays var.
    QCOMPARE(structure(doc), (QStringList{": he", "table 1: 1x2 widths 1000,var", "t1 0,0 : A",
                                          "t1 0,1 : B", ": xad", ": tail"}));
    // The cursor ends after the inserted x, just before "ad".
    QCOMPARE(cursor.position(), doc.toPlainText().indexOf("ad"));
    // A single undo removes the whole insertion.
    doc.undo();
    QCOMPARE(doc.toPlainText(), QString("head\ntail"));
}

// Rows of many cells and many rows: a table stays within its columns and
// cells (the rows past go on in the next table), no text is lost, and
// reading takes time linear in the size.
void RtfTablesListsTest::hugeTablesStayBounded()
{
    QElapsedTimer timer;
    timer.start();
    // One row of 10000 cells with no \cellx, then 3000 rows of one cell each, none with its own
    // \trowd.
    const QByteArray wide = "\\trowd\\intbl " + QByteArray("w\\cell ").repeated(10000) + "\\row";
    const QByteArray tall = QByteArray("\\intbl t\\cell\\row").repeated(3000);
    const QByteArray input = rtf(wide + tall + "\\pard end");
    QTextDocument doc;
    readRtf(input, &doc);
    QList<const QTextTable*> tables;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextTable* table = QTextCursor(block).currentTable();
        if (table && !tables.contains(table))
            tables << table;
    }
    QVERIFY(tables.size() > 1);
    // The first table is held to 64 columns.
    QCOMPARE(tables.first()->columns(), 64);
    int rows = 0;
    for (const QTextTable* table : tables) {
        // No table has more than 4096 cells, so at 64 columns it has at most 64 rows, and further
        // rows go on in later tables.
        QVERIFY(table->rows() * table->columns() <= 4096);
        rows += table->rows();
    }
    // 3001 rows, one per \row: the wide row stays a single row though its 10000 cells are more
    // than 64, and all its text is kept.
    QCOMPARE(rows, 3001);
    const QString text = doc.toPlainText();
    QCOMPARE(text.count('w'), 10000);
    QCOMPARE(text.count('t'), 3000);
    QVERIFY(text.endsWith("t\nend"));
    QCOMPARE(rtfToText(input), expectedText(doc));
    // A coarse bound on reading time at this size.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

KESTROVA_TEST_MAIN(RtfTablesListsTest)
#include "RtfTablesListsTest.moc"
