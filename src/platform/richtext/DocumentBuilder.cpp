/*
 * Turns the RTF parser's callbacks into edits at a cursor. The text and character callbacks gather
 * characters into a pending run, and follow() writes that run out in the format it was gathered
 * under whenever the character state changes. The paragraph, picture and finish callbacks flush
 * the run before they start a block or insert an object, so text lands ahead of what follows it.
 * Pictures are decoded only when they are PNG or JPEG and small enough; otherwise they show as a
 * grey placeholder. Each picture is stored as a document resource named by a hash of its bytes.
 * formatFor maps an RtfCharState to a QTextCharFormat, and uses the parser's font and colour
 * tables once a parser has been set.
 */
#include "platform/richtext/DocumentBuilder.h"

#include "platform/richtext/RichText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace richtext {

DocumentBuilder::DocumentBuilder(QTextCursor& cursor, Mode mode)
    : m_cursor(cursor), m_mode(mode), m_targetFormat(cursor.blockFormat())
{}

// Starts from the character format at the cursor but clears the protected flag, so text placed
// right after a protected run does not inherit protection.
void DocumentBuilder::insertPlainText(QTextCursor& cursor, const QString& text)
{
    QTextCharFormat format = cursor.charFormat();
    setProtected(format, false);
    cursor.insertText(text, format);
}

// follow() must run before the append: it flushes the characters gathered under the previous
// state, so these characters open a run in the current state. Exactly length bytes are read, so
// the buffer needs no terminator.
void DocumentBuilder::text(const char* latin1, int length)
{
    follow();
    m_run.append(QLatin1String(latin1, length));
}

void DocumentBuilder::character(QChar c)
{
    follow();
    m_run.append(c);
}

namespace {

// Pictures larger than this are not decoded (a few bytes of PNG may claim
// any size); they are kept like pictures of unknown kinds.
constexpr qint64 maxPicturePixels = 16 * 1024 * 1024;
constexpr int maxShownLength = 4000;

// Returns a null image for other kinds, and for sizes the header reports as invalid or too large.
// size() reads only the header, so an oversized picture is never allocated. For example, 5000 ×
// 4000 is 20,000,000 pixels, which is over the 16,777,216 limit, so the picture gets the
// placeholder.
QImage decode(const RtfPicture& picture)
{
    if (picture.kind != RtfPicture::Png && picture.kind != RtfPicture::Jpeg)
        return {};
    QByteArray data = picture.data;
    QBuffer buffer(&data);
    QImageReader reader(&buffer, picture.kind == RtfPicture::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPicturePixels)
        return {};
    return reader.read();
}

// A positive goal size in twips replaces the natural size. A scale of zero or less counts as 100
// percent. For example, with no goal, a natural size of 200 px and a scale of 50, the result is
// 100. The result is clamped to 1..4000.
qreal shown(int goalTwips, int scale, qreal natural)
{
    const qreal length =
        (goalTwips > 0 ? twipsToLength(goalTwips) : natural) * (scale > 0 ? scale : 100) / 100.0;
    return std::clamp<qreal>(length, 1, maxShownLength);
}

} // namespace

void DocumentBuilder::picture(const RtfPicture& picture)
{
    follow();
    // The pending text must go in before the image, or it would end up after it.
    flushRun();
    QTextDocument* doc = m_cursor.document();
    QImage image = decode(picture);
    qreal width;
    qreal height;
    if (!image.isNull()) {
        width = shown(picture.goalWidth, picture.scaleX, image.width());
        height = shown(picture.goalHeight, picture.scaleY, image.height());
    } else {
        // Metafiles give their size in 0.01 mm.
        const auto natural = [](int hundredths) {
            // There are 2540 hundredths of a millimetre in an inch, so 2540 gives 96 px. A missing
            // or non-positive size falls back to 32 px.
            return hundredths > 0 ? hundredths * 96.0 / 2540.0 : 32.0;
        };
        width = shown(picture.goalWidth, picture.scaleX, natural(picture.width));
        height = shown(picture.goalHeight, picture.scaleY, natural(picture.height));
        // This 1×1 image is stretched to the width and height computed above.
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(QColor(0xd8, 0xd8, 0xd8));
    }
    // The name hashes the picture's RTF when there is any, else its data, so identical pictures
    // share one resource name.
    const QString name = QStringLiteral("rtfpicture:") +
                         QString::fromLatin1(QCryptographicHash::hash(
                                                 picture.rtf.isEmpty() ? picture.data : picture.rtf,
                                                 QCryptographicHash::Sha1)
                                                 .toHex());
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    // The image takes the current character format as well, so a picture inside protected text is
    // protected too.
    format.merge(formatFor(m_state));
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    if (!picture.rtf.isEmpty())
        format.setProperty(PictureRtfProperty, picture.rtf);
    m_cursor.insertImage(format);
}

void DocumentBuilder::flushRun()
{
    if (m_run.isEmpty())
        return;
    // The run is written in m_runState, the state it was gathered under, which may differ from the
    // current m_state.
    m_cursor.insertText(m_run, formatFor(m_runState));
    m_run.clear();
}

void DocumentBuilder::paragraph(const RtfParaState& para)
{
    // A paragraph mark that comes first in a cell must put the cursor into that cell before it
    // ends anything.
    if (m_needCell)
        enterCell();
    flushRun();
    // In insertion mode the first mark ends the paragraph the cursor started in; that paragraph
    // keeps its own format and is not shaped.
    if (m_mode == Mode::WholeDocument || m_paragraphs > 0)
        endParagraph(para);
    // The new paragraph starts in the formatting of the paragraph mark, so
    // that typing into an empty paragraph continues in it.
    m_cursor.insertBlock(QTextBlockFormat(), formatFor(m_state));
    ++m_paragraphs;
}

// An open table is closed first. In insertion mode, the last block continues the text after the
// insertion point, so it gets back the block format the cursor had at the start. This happens only
// if paragraphs were added.
void DocumentBuilder::finish(const RtfParaState& para)
{
    if (m_table)
        tableEnd();
    flushRun();
    if (m_mode == Mode::WholeDocument)
        endParagraph(para);
    else if (m_paragraphs > 0)
        m_cursor.setBlockFormat(m_targetFormat);
}

void DocumentBuilder::shape(const RtfParaState& para)
{
    QTextBlockFormat format = m_cursor.blockFormat();
    // A zero clears the property rather than setting it. The format starts as the cursor's current
    // block format, so without the clear an indent from earlier would carry over.
    const auto length = [&](QTextFormat::Property property, int twips) {
        if (twips != 0)
            format.setProperty(property, twipsToLength(twips));
        else
            format.clearProperty(property);
    };
    length(QTextFormat::BlockLeftMargin, para.leftIndent);
    length(QTextFormat::BlockRightMargin, para.rightIndent);
    length(QTextFormat::TextIndent, para.firstIndent);
    length(QTextFormat::BlockTopMargin, para.spaceBefore);
    length(QTextFormat::BlockBottomMargin, para.spaceAfter);
    if (para.tabs.isEmpty()) {
        format.clearProperty(QTextFormat::TabPositions);
    } else {
        QList<QTextOption::Tab> tabs;
        for (const RtfTab& tab : para.tabs) {
            QTextOption::Tab stop;
            stop.position = twipsToLength(tab.position);
            switch (tab.kind) {
            case RtfTab::Left:
                stop.type = QTextOption::LeftTab;
                break;
            case RtfTab::Center:
                stop.type = QTextOption::CenterTab;
                break;
            case RtfTab::Right:
                stop.type = QTextOption::RightTab;
                break;
            // Decimal stops become delimiter tabs that align on '.'.
            case RtfTab::Decimal:
                stop.type = QTextOption::DelimiterTab;
                stop.delimiter = QLatin1Char('.');
                break;
            }
            tabs.append(stop);
        }
        format.setTabPositions(tabs);
    }
    switch (para.alignment) {
    case RtfAlignment::Left:
        // Left alignment clears the property, which leaves the default alignment.
        format.clearProperty(QTextFormat::BlockAlignment);
        break;
    case RtfAlignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlignment::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case RtfAlignment::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    m_cursor.setBlockFormat(format);
}

QTextCharFormat DocumentBuilder::formatFor(const RtfCharState& state) const
{
    QTextCharFormat format;
    // Without a parser there are no font or colour tables, so only the flags below are applied.
    if (m_parser) {
        const QString family = m_parser->fontFamily(state.font);
        if (!family.isEmpty())
            format.setFontFamily(family);
        const QColor foreground = m_parser->colour(state.foreground);
        if (foreground.isValid())
            format.setForeground(foreground);
        const QColor background = m_parser->colour(state.background);
        if (background.isValid())
            format.setBackground(background);
    }
    // RTF sizes are in half points: 24 gives 12 pt. A size of zero or less leaves the size unset.
    if (state.halfPoints > 0)
        format.setFontPointSize(state.halfPoints / 2.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // This flag is what touchesProtected later checks.
    if (state.protect)
        setProtected(format, true);
    return format;
}

} // namespace richtext
