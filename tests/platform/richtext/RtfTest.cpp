/*
 * Tests the RTF reader, writer, scanner and inserter against each other on QTextDocument content.
 * Most cases build or read a document and flatten it with runs into one line per paragraph, naming
 * its alignment, its layout and each change of character format. Those lines are compared after a
 * write and a re-read, and rtfToText is checked against expectedText of the document that readRtf
 * makes from the same bytes. Data-driven slots pair a _data function that fills QTest columns with
 * a test slot that fetches them, so each row runs separately. Bad-input rows also bound the time
 * taken, and picture rows check that a picture's RTF group is written back byte for byte.
 */
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfParser.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <functional>

using namespace richtext;

namespace {

// Aborts the whole run through qFatal when the file cannot be opened, so an absent sample fails
// loudly instead of being read as empty RTF.
QByteArray readData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Everything the RTF carries of one character, so that two documents can be
// compared character by character whatever their fragments.
QString describe(const QTextCharFormat& f)
{
    QStringList parts;
    // Family and size count only when the property is present, so an unset size never shows as
    // size=0. Each flag below is listed only when it is on, giving for example
    // "font=Arial,size=10,bold", or an empty string for a plain character.
    if (f.hasProperty(QTextFormat::FontFamily))
        parts << "font=" + f.fontFamily();
    if (f.hasProperty(QTextFormat::FontPointSize))
        parts << "size=" + QString::number(f.fontPointSize());
    // Only weights above QFont::Normal count as bold, so any heavier weight reads the same and a
    // lighter one reads as plain.
    if (f.fontWeight() > QFont::Normal)
        parts << "bold";
    if (f.fontItalic())
        parts << "italic";
    if (f.fontUnderline())
        parts << "underline";
    if (f.fontStrikeOut())
        parts << "strike";
    // A colour counts only when a brush is set; the default format has Qt::NoBrush, so a plain
    // character shows no fg or bg.
    if (f.foreground().style() != Qt::NoBrush)
        parts << "fg=" + f.foreground().color().name();
    if (f.background().style() != Qt::NoBrush)
        parts << "bg=" + f.background().color().name();
    // isProtected comes from RichText.h, so the comparisons also cover the protection mark that
    // setProtected gives in the rows below.
    if (isProtected(f))
        parts << "protected";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << "super";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << "sub";
    return parts.join(',');
}

// Justify is tested first. Anything with no justify, centre or right bit, including an unset
// alignment, is reported as left, so an empty last paragraph reads "left:" unless properties
// carried into it.
QString alignmentName(const QTextBlockFormat& format)
{
    const Qt::Alignment a = format.alignment();
    if (a & Qt::AlignJustify)
        return "justify";
    if (a & Qt::AlignHCenter)
        return "center";
    if (a & Qt::AlignRight)
        return "right";
    return "left";
}

// A paragraph's indents, spacing and tab stops in twips, as RTF gives them.
QString layoutName(const QTextBlockFormat& format)
{
    QString out;
    // Each length is written only when the block format has that property, and is converted back
    // with lengthToTwips so that names and numbers match the RTF control words; a left margin of
    // twipsToLength(720) gives " li=720".
    const auto length = [&](const char* name, QTextFormat::Property property) {
        if (format.hasProperty(property))
            out += QString(" %1=%2").arg(name).arg(lengthToTwips(format.doubleProperty(property)));
    };
    length("li", QTextFormat::BlockLeftMargin);
    length("ri", QTextFormat::BlockRightMargin);
    length("fi", QTextFormat::TextIndent);
    length("sb", QTextFormat::BlockTopMargin);
    length("sa", QTextFormat::BlockBottomMargin);
    // Tab stops follow in the format's order, and kinds is indexed by the QTextOption::TabType
    // value, so a RightTab at twipsToLength(5760) gives " tab=5760right".
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        static const char* const kinds[] = {"left", "right", "center", "decimal"};
        out += QString(" tab=%1%2").arg(lengthToTwips(tab.position)).arg(kinds[tab.type]);
    }
    return out;
}

// One line per block: its alignment and layout, then its text in runs of
// equal format.
QStringList runs(const QTextDocument& doc)
{
    QStringList lines;
    // Each line starts with alignment, layout and a colon. A bracketed format goes before the
    // first fragment and wherever a fragment's description differs from the last, so neighbours
    // that describe alike merge, as in "center:[]head [bold]one". A block with no fragments ends
    // at the colon.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = alignmentName(block.blockFormat()) + layoutName(block.blockFormat()) + ":";
        QString lastFormat;
        bool first = true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QString format = describe(it.fragment().charFormat());
            if (first || format != lastFormat)
                line += "[" + format + "]";
            line += it.fragment().text();
            lastFormat = format;
            first = false;
        }
        lines << line;
    }
    return lines;
}

// What rtfToText must give for a document: each paragraph ended by "\n",
// a last empty paragraph adding nothing.
QString expectedText(const QTextDocument& doc)
{
    // toPlainText joins blocks with "\n" but adds none after the last one. A last block of length
    // over 1 holds text besides its separator, so the missing "\n" is added: "a" then "b" gives
    // "a\nb\n", while "a" then an empty block stays "a\n".
    const QString plain = doc.toPlainText();
    return doc.lastBlock().length() > 1 ? plain + "\n" : plain;
}

QString textOf(const QByteArray& rtf)
{
    // Reads into a fresh document and returns only its characters, for checks that ignore
    // formatting.
    QTextDocument doc;
    readRtf(rtf, &doc);
    return doc.toPlainText();
}

// The format of the first picture in a document; invalid when it has none.
QTextImageFormat pictureIn(const QTextDocument& doc)
{
    QTextCursor at(doc.firstBlock());
    // charFormat gives the format of the character before the cursor, hence the +1 to stand just
    // after the replacement character.
    at.setPosition(doc.toPlainText().indexOf(QChar::ObjectReplacementCharacter) + 1);
    return at.charFormat().toImageFormat();
}

using Build = std::function<void(QTextCursor&)>;

// Inserts text without any format (insertText alone would continue the
// format of the text before).
void plain(QTextCursor& c, const QString& text)
{
    c.insertText(text, QTextCharFormat());
}

void insert(QTextCursor& c, const QString& text, const std::function<void(QTextCharFormat&)>& set)
{
    // Starts from an empty format, lets set fill in only what the row needs, and inserts with
    // exactly that, so the fragment takes nothing from earlier text.
    QTextCharFormat f;
    set(f);
    c.insertText(text, f);
}

} // namespace

// Registers the Build function type with Qt's meta-type system, which QTest::addColumn<Build> and
// QFETCH need in order to hold a lambda per row.
Q_DECLARE_METATYPE(Build)

class RtfTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void roundTripOfEmptyDocument();
    void wordProcessorSample();
    void paragraphLayout();
    void pictures_data();
    void pictures();
    void pictureMadeHereIsWrittenAsPng();
    void text_data();
    void text();
    void scannerMatchesReaderOnSamples();
    void badInput_data();
    void badInput();
    void absurdFontSizesAreClamped();
    void insertKeepsSurroundingParagraphs();
    void selectionAsRtf();
};

void RtfTest::roundTrip_data()
{
    QTest::addColumn<Build>("build");
    // Wraps one format setter in a Build that styles part of a word between plain text ("plain
    // sty" + "led word"), so each row checks that the format starts and stops at exact characters.
    const auto styled = [](const std::function<void(QTextCharFormat&)>& set) {
        return Build([set](QTextCursor& c) {
            plain(c, "plain ");
            insert(c, "sty", set);
            plain(c, "led word");
        });
    };
    QTest::newRow("font") << styled([](QTextCharFormat& f) { f.setFontFamily("Courier New"); });
    QTest::newRow("font name needing escapes") << styled(
        [](QTextCharFormat& f) { f.setFontFamily("Odd;Font {x} \\ Gr\u00fc\u00df\u4e2d"); });
    QTest::newRow("size") << styled([](QTextCharFormat& f) { f.setFontPointSize(10.5); });
    QTest::newRow("bold in mid-word")
        << styled([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    QTest::newRow("italic") << styled([](QTextCharFormat& f) { f.setFontItalic(true); });
    QTest::newRow("underline") << styled([](QTextCharFormat& f) { f.setFontUnderline(true); });
    QTest::newRow("strike") << styled([](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    QTest::newRow("colour") << styled(
        [](QTextCharFormat& f) { f.setForeground(QColor(0x12, 0x34, 0x56)); });
    QTest::newRow("background") << styled(
        [](QTextCharFormat& f) { f.setBackground(QColor("yellow")); });
    QTest::newRow("protected") << styled([](QTextCharFormat& f) { setProtected(f, true); });
    QTest::newRow("superscript") << styled(
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    QTest::newRow("subscript") << styled(
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    QTest::newRow("everything at once") << styled([](QTextCharFormat& f) {
        f.setFontFamily("Arial");
        f.setFontPointSize(14);
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
        f.setForeground(QColor("red"));
        f.setBackground(QColor("blue"));
        setProtected(f, true);
    });
    // Bold Arial 20, then bold alone, then nothing: family and size must end with the first run
    // instead of lingering into the later ones.
    QTest::newRow("font and size back to none") << Build([](QTextCursor& c) {
        insert(c, "a", [](QTextCharFormat& f) {
            f.setFontFamily("Arial");
            f.setFontPointSize(20);
            f.setFontWeight(QFont::Bold);
        });
        insert(c, "b", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
        plain(c, "c");
    });
    // Fonts and colours recur in different pairings, so each run must come back with its own
    // family and colour, not a neighbour's.
    QTest::newRow("two fonts, two colours") << Build([](QTextCursor& c) {
        insert(c, "one ", [](QTextCharFormat& f) {
            f.setFontFamily("Arial");
            f.setForeground(QColor("red"));
        });
        insert(c, "two ", [](QTextCharFormat& f) {
            f.setFontFamily("Times New Roman");
            f.setForeground(QColor("green"));
        });
        insert(c, "three", [](QTextCharFormat& f) {
            f.setFontFamily("Arial");
            f.setForeground(QColor("green"));
        });
    });
    // Includes two empty blocks in a row and a last empty block, which runs shows as bare "left:"
    // lines, so empty paragraphs must neither vanish nor merge.
    QTest::newRow("alignments and empty paragraphs") << Build([](QTextCursor& c) {
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(b);
        c.insertText("centred");
        b.setAlignment(Qt::AlignRight);
        c.insertBlock(b);
        c.insertText("right");
        c.insertBlock(QTextBlockFormat());
        c.insertBlock(QTextBlockFormat());
        b.setAlignment(Qt::AlignJustify);
        c.insertBlock(b);
        c.insertText("justified");
        c.insertBlock(QTextBlockFormat());
    });
    // Values are built from twips so that layoutName prints them back as round numbers. The plain
    // second paragraph checks that the hanging layout stops, and the third mixes a right margin
    // with centring.
    QTest::newRow("indents, spacing and tab stops") << Build([](QTextCursor& c) {
        QTextBlockFormat b;
        b.setLeftMargin(twipsToLength(720));
        b.setTextIndent(twipsToLength(-360));
        b.setTopMargin(twipsToLength(120));
        b.setBottomMargin(twipsToLength(240));
        b.setTabPositions({QTextOption::Tab(twipsToLength(1440), QTextOption::LeftTab),
                           QTextOption::Tab(twipsToLength(5760), QTextOption::RightTab)});
        c.setBlockFormat(b);
        c.insertText("hanging\tindent");
        c.insertBlock(QTextBlockFormat());
        c.insertText("plain");
        QTextBlockFormat right;
        right.setRightMargin(twipsToLength(1000));
        right.setAlignment(Qt::AlignHCenter);
        c.insertBlock(right);
        c.insertText("narrow");
    });
    // QChar::LineSeparator is a line break inside one paragraph, distinct from a new block.
    QTest::newRow("tabs and line breaks") << Build([](QTextCursor& c) {
        c.insertText(QString("a\tb") + QChar(QChar::LineSeparator) + "\tc\t");
    });
    // Braces, backslashes and a literal "\par" in the text must be escaped so that the reader
    // keeps them as characters.
    QTest::newRow("characters RTF escapes") << Build([](QTextCursor& c) {
        c.insertText("{braces} and \\backslash\\ and \\par not a paragraph;");
    });
    // Mixes characters that a single-byte code page holds with ones only Unicode has, an emoji
    // that needs a surrogate pair, and the no-break space, soft hyphen and no-break hyphen that
    // RTF has control symbols for.
    QTest::newRow("cp1252 and beyond") << Build([](QTextCursor& c) {
        c.insertText(QString::fromUtf8("caf\u00e9 \u20ac5 \u2014 \u201cq\u201d "
                                       "\u041f\u0440\u0438\u0432\u0435\u0442 \u4e2d\u6587 "
                                       "\U0001F600 \u00a0\u00ad\u2011 end"));
    });
    // Non-ASCII characters inside a formatted run, so their escapes must neither end the bold nor
    // spill it onto "y".
    QTest::newRow("bold Unicode") << Build([](QTextCursor& c) {
        plain(c, "x");
        insert(c, QString::fromUtf8("\u4e2d\U0001F600"),
               [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
        plain(c, "y");
    });
}

void RtfTest::roundTrip()
{
    QFETCH(Build, build);
    QTextDocument original;
    QTextCursor cursor(&original);
    build(cursor);

    // The written bytes are checked four ways: read back to the same runs, scanned to the same
    // text, limited to bytes below 0x80 that are printable or a newline (so a tab or carriage
    // return fails the row), and rewritten unchanged.
    const QByteArray rtf = writeRtf(&original);
    QTextDocument read;
    readRtf(rtf, &read);
    QCOMPARE(runs(read), runs(original));
    QCOMPARE(rtfToText(rtf), expectedText(original));
    // The writer's own output is plain 7-bit text.
    for (const char c : rtf)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80 && (c >= 0x20 || c == '\n'), rtf.constData());
    // And it is stable: writing what was read gives the same RTF.
    QCOMPARE(writeRtf(&read), rtf);
}

void RtfTest::roundTripOfEmptyDocument()
{
    QTextDocument empty;
    // Even an empty document writes a signature that looksLikeRtf recognises.
    const QByteArray rtf = writeRtf(&empty);
    QVERIFY(looksLikeRtf(rtf));
    QTextDocument read;
    // Text set beforehand must be replaced, not kept or appended to: after reading, the document
    // is empty with its single block, and the scanner gives no text, not even a "\n".
    read.setPlainText("old text");
    readRtf(rtf, &read);
    QCOMPARE(read.toPlainText(), QString());
    QCOMPARE(read.blockCount(), 1);
    QCOMPARE(rtfToText(rtf), QString());
}

void RtfTest::wordProcessorSample()
{
    // Each expected line is one paragraph as runs prints it, covering accents, Cyrillic in its own
    // font, a picture as U+FFFC and a line break as U+2028.
    const QByteArray rtf = readData(KESTROVA_TEST_DATA "/richtext/wordprocessor.rtf");
    QTextDocument doc;
    readRtf(rtf, &doc);
    const QStringList expected{
        "center sa=200:[font=Arial,size=16,bold]Meeting with Sm\u00f6rg\u00e5s AB",
        "left sa=200:[font=Arial,size=10]Attendees: [font=Arial,size=10,fg=#ff0000]J\u00fcrgen"
        "[font=Arial,size=10], [font=Arial,size=10,italic]Ana\u00efs[font=Arial,size=10] and "
        "[font=Arial,size=10,underline]Z\u00ebe[font=Arial,size=10].",
        "left sa=200:[font=Arial,size=10]Price: \u20ac 1,200 \u2014 "
        "[font=Arial,size=10,bg=#ffff00]urgent"
        "[font=Arial,size=10]\tdue \u201cFriday\u201d.",
        "left sa=200:[font=Arial Cyr,size=10]\u041f\u0440\u0438\u0432\u0435\u0442"
        "[font=Arial,size=10] and \u20ac\u2122 and \u5efa done",
        "left sa=200:[font=Arial,size=10]\uFFFCSee the "
        "[font=Arial,size=10,underline,fg=#0000ff]web site"
        "[font=Arial,size=10] for details.",
        "left sa=200:[font=Arial,size=10]Bookmarked text with words and "
        "[font=Arial,size=10,protected]locked[font=Arial,size=10] words.\u2028Second line",
        "right:[font=Times New Roman,size=12]Right aligned "
        "[font=Times New Roman,size=12,strike]struck",
        "justify:[font=Times New Roman,size=12]Justified text.",
        // Paragraph properties hold until \pard, into the empty last paragraph.
        "justify:",
    };
    QCOMPARE(runs(doc), expected);
    QCOMPARE(rtfToText(rtf), expectedText(doc));

    // Read, written and read again, it is the same document.
    QTextDocument again;
    // Reading the writer's output must reproduce the same lines, so the writer keeps everything
    // that describe and layoutName see.
    readRtf(writeRtf(&doc), &again);
    QCOMPARE(runs(again), expected);
}

// Indents, spacing and tab stops as word processors write them: they hold
// from \pard across paragraph marks, and survive being written again.
void RtfTest::paragraphLayout()
{
    // Line ends are CRLF as word processors write them, and they are not text. \tqr and \tqdec set
    // the kind of the \tx that follows, and the first \pard's layout carries through "Still"
    // because no \pard comes before it.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
        "\\pard\\li720\\fi-360\\sb120\\sa240\\tx1440\\tqr\\tx5760\\tqdec\\tx7200\\f0 "
        "Hanging\\tab one\\par\r\nStill\\par\r\n"
        "\\pard\\qc\\ri1000 Centred\\par\r\n\\pard Plain\\par\r\n}";
    // Tab stops print as position then kind, in the order given; the trailing "left:" is the empty
    // paragraph after the last \par.
    const QString hanging = "left li=720 fi=-360 sb=120 sa=240 tab=1440left tab=5760right "
                            "tab=7200decimal:[font=Arial]";
    const QStringList expected{hanging + "Hanging\tone", hanging + "Still",
                               "center ri=1000:[font=Arial]Centred", "left:[font=Arial]Plain",
                               "left:"};
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(runs(doc), expected);
    QTextDocument again;
    readRtf(writeRtf(&doc), &again);
    QCOMPARE(runs(again), expected);
}

// Pictures as word processors write them: PNG and JPEG are shown, other
// kinds are kept as a placeholder; every one is written back as it came.
void RtfTest::pictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("after"); // what follows the picture's group
    QTest::addColumn<QSize>("pixels");     // the decoded picture; empty: not shown
    QTest::addColumn<QSizeF>("shown");     // its size in the text
    // In the shape case the picture has a \nonshppict twin, yet the test expects exactly one
    // picture in the text.
    QTest::newRow("png in a shape, with a metafile twin")
        << "picture-png.rtf" << QByteArray("}{\\nonshppict") << QSize(2, 1) << QSizeF(2, 1);
    // Decoded at 2 by 2 pixels but shown at 40 by 30, so the size in the text comes from the RTF,
    // not from the image.
    QTest::newRow("jpeg") << "picture-jpeg.rtf" << QByteArray(" after") << QSize(2, 2)
                          << QSizeF(40, 30);
    QTest::newRow("png as \\bin data")
        << "picture-bin.rtf" << QByteArray(" after") << QSize(2, 1) << QSizeF(10, 5);
    // An invalid QSize skips the pixel checks, since this kind is kept as a placeholder image, but
    // its 96 by 48 size and its bytes are still checked.
    QTest::newRow("enhanced metafile kept")
        << "picture-emf.rtf" << QByteArray(" after") << QSize() << QSizeF(96, 48);
    // Damage that must not make the picture read differently once written.
    QTest::newRow("jpeg with noise in its hex, in the default font, last")
        << "picture-damaged-jpeg.rtf" << QByteArray("}}") << QSize(2, 2) << QSizeF(40, 30);
    QTest::newRow("png whose blipuid names a default font")
        << "picture-blipuid.rtf" << QByteArray(" after") << QSize(2, 1) << QSizeF(2, 1);
}

void RtfTest::pictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, after);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, shown);
    const QByteArray rtf = readData(KESTROVA_TEST_DATA "/richtext/" + file);
    // The group runs from "{\pict" up to, not including, the first occurrence of the row's marker
    // after it; searching from start keeps earlier text from matching.
    const int start = rtf.indexOf("{\\pict");
    const QByteArray group = rtf.mid(start, rtf.indexOf(after, start) - start);

    QTextDocument doc;
    readRtf(rtf, &doc);
    const QString text = doc.toPlainText();
    // Exactly one U+FFFC: a picture with a twin or with damage must neither come out twice nor
    // vanish.
    QCOMPARE(text.count(QChar::ObjectReplacementCharacter), 1);
    QCOMPARE(rtfToText(rtf), expectedText(doc));
    const QTextImageFormat format = pictureIn(doc);
    QVERIFY(format.isValid());
    QCOMPARE(QSizeF(format.width(), format.height()), shown);
    // The image is looked up as a document resource under the format's name, and it must exist
    // even for a kind that is not decoded.
    const QImage image =
        doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    QVERIFY(!image.isNull());
    if (pixels.isValid()) {
        QCOMPARE(image.size(), pixels);
        // A loose threshold rather than an exact colour, so lossy JPEG decoding still passes.
        QVERIFY(image.pixelColor(0, 0).red() > 200 || image.pixelColor(0, 0).green() > 200);
    }

    // Written, it reads back as the same document (the picture with its
    // format, size and image), which writes as the same RTF.
    const QByteArray written = writeRtf(&doc);
    // The written RTF must contain the original picture group unchanged, byte for byte, damage
    // included.
    QVERIFY2(written.contains(group), written.constData());
    QTextDocument again;
    readRtf(written, &again);
    QCOMPARE(runs(again), runs(doc));
    const QTextImageFormat back = pictureIn(again);
    QCOMPARE(QSizeF(back.width(), back.height()), shown);
    QCOMPARE(again.resource(QTextDocument::ImageResource, QUrl(back.name())).value<QImage>(),
             image);
    QCOMPARE(writeRtf(&again), written);

    // Written again, after an edit elsewhere, the picture is the same bytes.
    QTextCursor(&doc).insertText("edited ");
    // The edit at the document's start changes what surrounds the picture but not its group, and
    // rereading shows the text shifted by exactly the inserted words.
    const QByteArray edited = writeRtf(&doc);
    QVERIFY2(edited.contains(group), edited.constData());
    QTextDocument reread;
    readRtf(edited, &reread);
    QCOMPARE(reread.toPlainText(), QString("edited ") + text);
}

// A picture pasted or dropped into a note has no RTF yet: it is written as
// PNG at its size in the text.
void RtfTest::pictureMadeHereIsWrittenAsPng()
{
    QTextDocument doc;
    // 3 by 2 pixels shown at 30 by 20: \picw and \pich carry the pixel counts, while \picwgoal and
    // \pichgoal carry the shown size at 15 twips per unit, 30 × 15 = 450 and 20 × 15 = 300.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture exists only as a resource under this name; the format inserted below refers to
    // it by that name.
    doc.addResource(QTextDocument::ImageResource, QUrl("made:1"), image);
    QTextCursor cursor(&doc);
    cursor.insertText("a");
    QTextImageFormat format;
    format.setName("made:1");
    format.setWidth(30);
    format.setHeight(20);
    cursor.insertImage(format);
    const QByteArray rtf = writeRtf(&doc);
    QVERIFY2(rtf.contains("{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300"),
             rtf.constData());

    QTextDocument read;
    readRtf(rtf, &read);
    QCOMPARE(read.toPlainText(), QString("a") + QChar(QChar::ObjectReplacementCharacter));
    // The picture is the last character, so a cursor at End reads its format.
    QTextCursor at(&read);
    at.movePosition(QTextCursor::End);
    const QTextImageFormat back = at.charFormat().toImageFormat();
    QCOMPARE(QSizeF(back.width(), back.height()), QSizeF(30, 20));
    const QImage decoded =
        read.resource(QTextDocument::ImageResource, QUrl(back.name())).value<QImage>();
    QCOMPARE(decoded.size(), QSize(3, 2));
    QCOMPARE(decoded.pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(writeRtf(&read), rtf);
}

void RtfTest::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Each body is wrapped in "{\rtf1\ansi " and "}"; the space after \ansi ends that control word
    // and is not text.
    const auto row = [](const char* name, const QByteArray& body, const QString& text) {
        QTest::newRow(name) << QByteArray("{\\rtf1\\ansi " + body + "}") << text;
    };
    // With no code page named, \'xx escapes decode as cp1252, so \'80 is the euro sign and \'97
    // the em dash.
    row("cp1252 by default", "caf\\'e9 \\'80\\'97\\'ff", "caf\u00e9 \u20ac\u2014\u00ff");
    row("raw 8-bit bytes", "caf\xe9", "caf\u00e9");
    // \ansicpg and \fcharset change how the same bytes decode: \'e4 gives a Cyrillic letter in
    // font f1 (charset 204) and ä in f0.
    row("ansicpg 1251", "\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2",
        "\u041f\u0440\u0438\u0432\u0435\u0442");
    row("font charset 204",
        "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'e4\\'e0\\f0 \\'e4",
        "\u0434\u0430\u00e4");
    row("ansicpg 1253", "\\ansicpg1253 \\'e1\\'e2", "\u03b1\u03b2");
    // An unknown code page, and one named only inside a skipped \* group, both leave cp1252 in
    // force.
    row("unknown code page is cp1252", "\\ansicpg99999 \\'e9", "\u00e9");
    row("code page named in a skipped group", "{\\*\\generator\\ansicpg1251}\\'e9", "\u00e9");
    // Hex digits are case-insensitive, and the lone-digit escape \'4 adds no character.
    row("hex in upper case and one digit", "\\'C9\\'4", "\u00c9");
    row("\\u with default skip", "\\u8364?\\u233?x", "\u20ac\u00e9x");
    row("\\u negative", "\\u-4064?", "\uf020");
    row("\\uc0", "\\uc0\\u8364\\'80", "\u20ac\u20ac");
    row("\\uc2 skips hex and text", "\\uc2\\u8364\\'80\\'80x\\u233 ab", "\u20acx\u00e9");
    row("\\uc scoped by group", "{\\uc3\\u8364 abc}\\u233 ?", "\u20ac\u00e9");
    // A brace ends the skip early, so x and y stay although four units were asked for.
    row("skip stops at a brace", "\\uc4\\u8364{x}y", "\u20acxy");
    row("surrogate pair", "\\u-10179?\\u-8704?", "\U0001F600");
    row("lone surrogates", "\\u-10179?x\\u-8704?", "\ufffdx\ufffd");
    row("\\u out of range", "a\\u99999?b\\u-40000?c", "abc");
    row("\\u of controls and frame markers", "a\\u0?\\u7?\\u64976?\\u65532?b", "a\ufffd\ufffdb");
    row("symbols", "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote",
        "\u2014\u2013\u2022\u2018\u2019\u201c\u201d");
    // \~ is a no-break space, \- a soft hyphen and \_ a no-break hyphen; escaped braces and
    // backslash are literal.
    row("control symbols", "a\\~b\\-c\\_d\\{\\}\\\\", "a b\u00adc\u2011d{}\\");
    // \par, \sect, \page and \line all show as "\n" in plain text.
    row("paragraph words", "a\\par b\\sect c\\page d\\line e\\tab f", "a\nb\nc\nd\ne\tf");
    row("backslash newline is a paragraph", "a\\\nb", "a\nb");
    // Raw CR and LF in RTF are not text, but a backslash before a newline is a paragraph.
    row("raw line ends are nothing", "a\r\nb\nc", "abc");
    row("raw tab", "a\tb", "a\tb");
    // Only the first space after a control word is its delimiter, so "\b0  y" keeps one space.
    row("delimiting space", "\\b x\\b0  y", "x y");
    row("unknown words ignored", "\\foo x\\bar12 y\\baz-3", "xy");
    row("unknown starred destination", "a{\\*\\foo b{c}}d", "ad");
    row("skipped destinations",
        "a{\\stylesheet{s}}{\\info{\\title t}}{\\pict 0a0b}{\\header h}{\\footer f}b", "ab");
    // A field keeps only its \fldrslt text; the instruction is skipped whether starred or not.
    row("field keeps its result", "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}",
        "shown");
    row("unstarred fldinst skipped", "{\\field{\\fldinst PAGE}{\\fldrslt 3}}", "3");
    row("hidden text", "a{\\v hidden}b\\v c\\v0 d", "abd");
    // \binN takes the next N bytes as data, so the braces in "{\}}" are never parsed and \bin3
    // swallows "xyz"; a length beyond the input ends the text.
    row("binary data", "a{\\pict\\bin5 }{\\}}}b\\bin3 xyzc", "abc");
    row("binary with a huge length", "a\\bin2147483648 }}}", "a");
    // Nothing after the brace that closes the document is read, even another group.
    row("text after the closing brace", "a}trailing{\\b junk}", "a");
    row("leading white space", "x", "x");
    // An explicit length of 9 keeps the raw NUL in the data; neither it nor \'00 adds a character.
    row("NUL bytes", QByteArray("a\0b\\'00c", 9), "abc");
    row("font table without groups", "{\\fonttbl\\f0 Arial;\\f1 Times;}\\f1 x", "x");
}

void RtfTest::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    readRtf(rtf, &doc);
    // toPlainText turns U+2028 into "\n" and the no-break space into a plain space, so the
    // expected text is mapped the same way before comparing.
    QCOMPARE(doc.toPlainText(),
             QString(text).replace(QChar(0x2028), '\n').replace(QChar(0xa0), ' '));
    QCOMPARE(rtfToText(rtf), expectedText(doc));
}

void RtfTest::scannerMatchesReaderOnSamples()
{
    QStringList files;
    // Takes every file in both directories, RTF or not, and requires at least 12 so that an empty
    // or wrong directory cannot pass unnoticed.
    for (const QString& dir :
         {QStringLiteral(KESTROVA_RTF_CORPUS), QStringLiteral(KESTROVA_TEST_DATA "/richtext")}) {
        for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files))
            files << info.filePath();
    }
    QVERIFY(files.size() >= 12);
    for (const QString& path : files) {
        const QByteArray data = readData(path);
        QTextDocument doc;
        readRtf(data, &doc);
        // The path is the failure message, naming the sample on which the scanner and the reader
        // disagree.
        QVERIFY2(rtfToText(data) == expectedText(doc), qPrintable(path));
    }
}

void RtfTest::badInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // 100,000 braces, unbalanced or balanced, must still give the right text within badInput's
    // one-second limit.
    const int deep = 100000;
    QTest::newRow("only opening braces") << "{\\rtf1 a" + QByteArray(deep, '{') + "b"
                                         << "ab";
    QTest::newRow("closing braces first") << "{\\rtf1 a" + QByteArray(deep, '}') << "a";
    QTest::newRow("nested 100,000 deep")
        << "{\\rtf1 a" + QByteArray(deep, '{') + "\\b b" + QByteArray(deep, '}') + "c}"
        << "abc";
    // Each of the deep / 5 = 20,000 repetitions opens a group without closing it, so every x must
    // come out although formatting changes 20,000 levels deep.
    QTest::newRow("deep nesting with formatting")
        << "{\\rtf1 " + QByteArray("{\\b\\i\\fs40 x").repeated(deep / 5) << QString(deep / 5, 'x');
    // A picture whose inner groups go past the depth limit would read
    // otherwise once written less deep; one just within it is kept.
    const auto nestedPicture = [](int depth) -> QByteArray {
        return "{\\rtf1 a" + QByteArray(depth, '{') +
               "{\\pict\\pngblip{\\*\\blipuid 41}89504e470d0a1a0a}" + QByteArray(depth, '}') + "b}";
    };
    // The stack's root, the document's group and the picture's own.
    const int fits = RtfParser::maxDepth - 3;
    // At fits, the picture's own group lands exactly on RtfParser::maxDepth and is kept as U+FFFC;
    // one level deeper it is dropped, leaving "ab".
    QTest::newRow("picture just within the depth limit") << nestedPicture(fits) << "a\uFFFCb";
    QTest::newRow("picture past the depth limit") << nestedPicture(fits + 1) << "ab";
    // Lengths of 2^31 and 2^64 exceed the input and take all the rest of it, while a negative
    // length reads nothing as binary and " b" stays text.
    QTest::newRow("\\bin of 2^31") << QByteArray("{\\rtf1 a\\bin2147483648 b}") << "a";
    QTest::newRow("\\bin of 2^64") << QByteArray("{\\rtf1 a\\bin18446744073709551616 b}") << "a";
    QTest::newRow("\\bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("\\u out of range")
        << QByteArray("{\\rtf1 \\u2147483648?a\\u-99999999999?b}") << "ab";
    // Control words and numbers a megabyte long must each be consumed as one token and ignored,
    // within the time limit.
    QTest::newRow("endless control word") << "{\\rtf1 a\\" + QByteArray(1 << 20, 'x') + " b}"
                                          << "ab";
    QTest::newRow("endless number") << "{\\rtf1 a\\fs" + QByteArray(1 << 20, '9') + " b}"
                                    << "ab";
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1{\\fonttbl{\\f99999999999 X;}}{\\colortbl;\\red99999999;}"
                      "\\f99999999999\\fs99999999\\cf2147483647\\highlight-5{\\uc999999999\\u65 "
                      "b}\\ansicpg-1 c\\deff-7 d}")
        << "Acd";
    // 10,000 font entries sharing one number and 20,000 colour entries, with \cf pointing past
    // them all.
    QTest::newRow("many fonts and colours")
        << "{\\rtf1{\\fonttbl" + QByteArray("{\\f7 Arial;}").repeated(10000) + "}{\\colortbl" +
               QByteArray("\\red1;").repeated(20000) + "}\\cf99999 x}"
        << "x";
    // The explicit length of 16 keeps the NULs in the data, and the spaces after them come out as
    // text.
    QTest::newRow("NUL bytes everywhere") << QByteArray("{\\rtf1\0 a\0\\b\0 b\0}", 16) << " a b";
    // Input cut off at each awkward point must still give the text before it, and a \par at the
    // very end still ends a paragraph.
    QTest::newRow("truncated in a hex escape") << QByteArray("{\\rtf1 a\\'") << "a";
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 a\\par") << "a\n";
    QTest::newRow("truncated after a backslash") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("truncated in \\u skip") << QByteArray("{\\rtf1\\uc5 a\\u66") << "aB";
    // Code page 932 with a lead byte and no second byte gives U+FFFD.
    QTest::newRow("truncated multi-byte") << QByteArray("{\\rtf1\\ansicpg932 a\\'82") << "a\ufffd";
    QTest::newRow("only the signature") << QByteArray("{\\rtf") << "";
    QTest::newRow("lone star") << QByteArray("{\\rtf1 a\\*") << "a";
    // Without the RTF signature the data is taken as plain text: CRLF and a lone CR each become a
    // line break, the final NUL is dropped, and bytes that are not UTF-8 are still read, é in the
    // next row.
    QTest::newRow("not RTF at all") << QByteArray("plain\r\nnote\rend\0", 15) << "plain\nnote\nend";
    QTest::newRow("invalid UTF-8 plain text") << QByteArray("caf\xe9") << "caf\u00e9";
}

void RtfTest::badInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    // The timer covers reading, scanning, writing and rereading, and the whole row must finish
    // within one second.
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(doc.toPlainText(), text);
    const QString scanned = rtfToText(rtf);
    QCOMPARE(scanned, expectedText(doc));
    // What the writer makes of it reads back as the same text.
    const QByteArray written = writeRtf(&doc);
    // The writer's output need not match the input, only read back to the same text.
    QCOMPARE(textOf(written), text);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

void RtfTest::absurdFontSizesAreClamped()
{
    // A size in the millions of points would have the layout draw glyphs
    // of gigapixels; no size and negative sizes mean nothing.
    QTextDocument doc;
    // The huge size is capped at 1638 and \fs1 gives 1, while \fs0 and \fs-8 set no size, so
    // "none" and "neg" merge into one run with an empty description.
    readRtf("{\\rtf1 {\\fs99999999 big}{\\fs1 small}{\\fs0 none}{\\fs-8 neg}}", &doc);
    QCOMPARE(runs(doc), QStringList{"left:[size=1638]big[size=1]small[]noneneg"});
}

void RtfTest::insertKeepsSurroundingParagraphs()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText("head XX tail");
    // Clearing the undo stack first makes the single undo below return to exactly this text.
    doc.clearUndoRedoStacks();

    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    // Replaces "XX" at positions 5 to 7. "one" joins the head's paragraph and keeps its centring,
    // the \qr paragraph stays right, and after \pard the last pasted paragraph takes the tail and
    // its centring.
    insertRtf("{\\rtf1 {\\b one}\\par\\qr two\\par\\pard three}", cursor);
    const QStringList expected{"center:[]head [bold]one", "right:[]two", "center:[]three tail"};
    QCOMPARE(runs(doc), expected);
    // The cursor ends after the pasted text: 5 for "head ", 3 for "one", 1, 3 for "two", 1 and 5
    // for "three" make 18.
    QCOMPARE(cursor.position(), QString("head one\ntwo\nthree").size());

    // One paste, one undo.
    doc.undo();
    QCOMPARE(doc.toPlainText(), QString("head XX tail"));

    // Text that is not RTF goes in as text, in the format at the cursor.
    cursor.setPosition(5);
    // The CRLF becomes one paragraph break, while braces and backslashes stay literal.
    insertRtf("plain {\\b x}\r\n", cursor);
    QCOMPARE(doc.toPlainText(), QString("head plain {\\b x}\nXX tail"));
}

void RtfTest::selectionAsRtf()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("ab");
    insert(cursor, "cd", [](QTextCharFormat& f) { f.setFontItalic(true); });
    plain(cursor, "ef");
    cursor.insertBlock();
    cursor.insertText("second");
    cursor.insertBlock();
    cursor.insertText("third");

    // The document is "abcdef", "second", "third" with separators at 6 and 13. Positions 3 to 10
    // select "def", the break and "sec", and since only "cd" was italic, "d" alone keeps it.
    cursor.setPosition(3);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    QTextDocument read;
    readRtf(writeRtf(cursor), &read);
    QCOMPARE(runs(read), (QStringList{"left:[italic]d[]ef", "left:[]sec"}));

    // A selection ending after a paragraph end carries the break.
    cursor.setPosition(7);
    // Positions 7 to 14 span all of "second" plus the separator at 13.
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    QCOMPARE(textOf(writeRtf(cursor)), QString("second\n"));

    // With no selection, the written RTF holds no text.
    cursor.clearSelection();
    QCOMPARE(textOf(writeRtf(cursor)), QString());
}

KESTROVA_TEST_MAIN(RtfTest)
#include "RtfTest.moc"
