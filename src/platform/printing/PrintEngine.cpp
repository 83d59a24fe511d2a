#include "platform/printing/PrintEngine.h"

#include "core/AppInfo.h"
#include "platform/printing/PrintDestination.h"
#include "platform/richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>

namespace printing {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("printing::PrintEngine", text);
}

// The places on the paper, in the printer's device pixels, with the paper's
// top left corner as origin.
struct Geometry
{
    QRectF body;       // where the text goes on every page
    QRectF headerArea; // across the top margin, above the body
    QRectF footerArea; // across the bottom margin, below the body
};

Geometry geometryOf(const PrintSettings& s, const QPrinter& printer, const QFont& header,
                    const QFont& footer, QPaintDevice* device)
{
    const qreal perTwip = printer.resolution() / 1440.0;
    const auto px = [perTwip](int twips) { return twips * perTwip; };
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const qreal left = px(PrintSettings::marginTwips(s.marginLeft));
    const qreal right = paper.width() - px(PrintSettings::marginTwips(s.marginRight));
    const qreal top = px(PrintSettings::marginTwips(s.marginTop));
    const qreal bottom = paper.height() - px(PrintSettings::marginTwips(s.marginBottom));

    Geometry g;
    g.body = QRectF(QPointF(left + px(PrintSettings::marginTwips(s.indentLeft)),
                            top + px(PrintSettings::topIndentTwips(s.indentTop))),
                    QPointF(right - px(PrintSettings::marginTwips(s.indentRight)), bottom));
    // The header stands on the top margin and the footer hangs from the
    // bottom one; a margin too small for them pushes them onto the paper.
    const qreal headerHeight = QFontMetricsF(header, device).height();
    const qreal footerHeight = QFontMetricsF(footer, device).height();
    g.headerArea = QRectF(left, std::max<qreal>(0, top - headerHeight), right - left, headerHeight);
    g.footerArea =
        QRectF(left, std::min(bottom, paper.height() - footerHeight), right - left, footerHeight);
    return g;
}

class CopyPrinter
{
public:
    CopyPrinter(QPainter& painter, QTextDocument& body, bool printBody, const Geometry& geometry,
                const QFont& headerFont, const QFont& footerFont)
        : m_painter(painter), m_body(body), m_printBody(printBody), m_g(geometry),
          m_headerFont(headerFont), m_footerFont(footerFont)
    {}

    int pages() const { return m_printBody ? std::max(1, m_body.pageCount()) : 1; }

    void page(int index, const QString& header, const QString& footer)
    {
        if (m_printBody) {
            const qreal height = m_g.body.height();
            m_painter.save();
            m_painter.translate(m_g.body.left(), m_g.body.top() - index * height);
            const QRectF view(0, index * height, m_g.body.width(), height);
            m_painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            // A line pushed onto the next page starts exactly at this page's
            // end; the layout would draw it here too, hidden by the clip but
            // still in the file's text. One device pixel keeps it off.
            context.clip = view.adjusted(0, 0, 0, -1);
            context.palette.setColor(QPalette::Text, Qt::black);
            m_body.documentLayout()->draw(&m_painter, context);
            m_painter.restore();
        }
        m_painter.save();
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_headerFont);
        m_painter.drawText(m_g.headerArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                           header);
        m_painter.setFont(m_footerFont);
        QString numbered = footer;
        numbered.replace(QLatin1String("%d"), QString::number(index + 1));
        m_painter.drawText(m_g.footerArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           numbered);
        m_painter.restore();
    }

private:
    QPainter& m_painter;
    QTextDocument& m_body;
    bool m_printBody;
    const Geometry& m_g;
    QFont m_headerFont;
    QFont m_footerFont;
};

} // namespace

QString PrintEngine::jobName()
{
    return AppInfo::programTitle() + QStringLiteral(" ... Printing.");
}

std::unique_ptr<QTextDocument> PrintEngine::readRtf(const QByteArray& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    richtext::readRtf(rtf, document.get());
    return document;
}

PrintOutcome PrintEngine::print(PrintDestination& destination, const QTextDocument& text,
                                const PageDecor& decor, int copies) const
{
    PrintOutcome outcome;
    if (copies <= 0)
        return outcome;
    QPrinter& printer = destination.printer();
    // Our margins count from the paper's edge, not from the printable area.
    const bool wasFullPage = printer.fullPage();
    printer.setFullPage(true);
    printer.setDocName(jobName());
    printer.setCopyCount(1);

    const QFont headerFont(m_settings.headerFont(), &printer);
    const QFont footerFont(m_settings.footerFont(), &printer);
    const Geometry geometry = geometryOf(m_settings, printer, headerFont, footerFont, &printer);

    // The text is laid out for the printer, page by page in the body's size.
    std::unique_ptr<QTextDocument> body(text.clone());
    body->documentLayout()->setPaintDevice(&printer);
    body->setDocumentMargin(0);
    const bool printBody = !body->toPlainText().isEmpty();
    // Paper smaller than the margins leaves no room for a line: say so
    // rather than lay text out a sliver at a time.
    const qreal smallest = printer.resolution() / 4.0;
    if (geometry.body.width() < smallest || geometry.body.height() < smallest) {
        printer.setFullPage(wasFullPage);
        outcome.error = tr("The print margins leave no room for text on this paper.");
        return outcome;
    }
    body->setPageSize(geometry.body.size());

    QPainter painter;
    for (int copy = 0; copy < copies; ++copy) {
        // On a printer every copy is a job of its own; in a PDF file the
        // copies follow each other on new pages.
        const bool startJob = !destination.isPdf() || copy == 0;
        if (startJob && !painter.begin(&printer)) {
            outcome.error = destination.isPdf()
                                ? tr("Cannot write the file \"%1\".").arg(destination.fileName())
                                : tr("The printer did not take the print job.");
            break;
        }
        if (!startJob && !printer.newPage()) {
            outcome.error = tr("Cannot write the file \"%1\".").arg(destination.fileName());
            break;
        }
        ++outcome.jobs;
        const QString footer = decor.footer ? decor.footer() : QString();
        CopyPrinter pages(painter, *body, printBody, geometry, headerFont, footerFont);
        const int count = pages.pages();
        for (int page = 0; page < count; ++page) {
            if (page > 0 && !printer.newPage()) {
                outcome.error = tr("The printer stopped at page %1.").arg(page + 1);
                break;
            }
            pages.page(page, decor.header, footer);
        }
        outcome.pagesPerJob << count;
        if (!outcome.ok())
            break;
        if (!destination.isPdf())
            painter.end();
    }
    if (painter.isActive())
        painter.end();
    printer.setFullPage(wasFullPage);
    if (outcome.ok()) {
        QString error;
        if (!destination.finish(&error))
            outcome.error = error;
    }
    return outcome;
}

} // namespace printing
