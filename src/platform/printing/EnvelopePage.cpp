#include "platform/printing/EnvelopePage.h"

#include "platform/printing/EnvelopePaper.h"
#include "platform/printing/Postnet.h"
#include "platform/printing/PrintDestination.h"
#include "platform/printing/PrintEngine.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace envelopes {

namespace {

// Distance of the return address from the envelope's edges, and the least
// room kept free at the other edges.
constexpr double EdgeInches = 0.375;
// The delivery address starts at these fractions of the width and height,
// which puts it where the post office's readers look for it.
constexpr double DeliveryLeft = 0.42;
constexpr double DeliveryTop = 0.48;
// The bars stand this far above the address's first line.
constexpr double BarsGapInches = 0.07;

QString tr(const char* text)
{
    return QCoreApplication::translate("envelopes", text);
}

// Address texts come from item files and typed boxes alike.
QString lines(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    return plain;
}

QSizeF blockSize(const Block& block, const QPaintDevice& device)
{
    const QString text = lines(block.text);
    if (text.isEmpty())
        return {};
    return QFontMetricsF(block.font, const_cast<QPaintDevice*>(&device)).size(0, text);
}

void drawBlock(QPainter& painter, const Block& block, const QRectF& where)
{
    const QString text = lines(block.text);
    if (text.isEmpty())
        return;
    painter.setFont(QFont(block.font, painter.device()));
    painter.drawText(where, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

} // namespace

Placement place(const Envelope& envelope, const QSizeF& paperInches, const QPaintDevice& device)
{
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    const double width = paperInches.width() * dpiX;
    const double height = paperInches.height() * dpiY;
    const double edgeX = EdgeInches * dpiX;
    const double edgeY = EdgeInches * dpiY;

    Placement placement;
    placement.returnBlock =
        QRectF(QPointF(edgeX, edgeY), blockSize(envelope.returnAddress, device));

    // A long line or a large font moves the address left and up rather
    // than off the envelope, but never over the return address's corner.
    const QSizeF delivery = blockSize(envelope.delivery, device);
    const double barsRoom =
        envelope.bars.isEmpty() ? 0 : (postnet::FullBarInches + BarsGapInches) * dpiY;
    double left = std::min(width * DeliveryLeft, width - edgeX - delivery.width());
    double top = std::min(height * DeliveryTop, height - edgeY - delivery.height());
    left = std::max(left, edgeX);
    top = std::max(top, edgeY + barsRoom);
    placement.deliveryBlock = QRectF(QPointF(left, top), delivery);
    placement.barsBottomLeft = QPointF(left, top - BarsGapInches * dpiY);
    return placement;
}

void paint(QPainter& painter, const Envelope& envelope, const QSizeF& paperInches)
{
    QPaintDevice* device = painter.device();
    const Placement placement = place(envelope, paperInches, *device);
    painter.save();
    painter.setPen(Qt::black);
    drawBlock(painter, envelope.returnAddress, placement.returnBlock);
    drawBlock(painter, envelope.delivery, placement.deliveryBlock);
    if (!envelope.bars.isEmpty())
        postnet::drawBars(painter, envelope.bars, placement.barsBottomLeft, device->logicalDpiX(),
                          device->logicalDpiY());
    painter.restore();
}

bool print(printing::PrintDestination& destination, const QPageSize& size, const Envelope& envelope,
           QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QPrinter& printer = destination.printer();
    const QPageLayout before = printer.pageLayout();
    const bool fullPageBefore = printer.fullPage();
    const QPageLayout layout = pageLayoutOf(size);
    printer.setFullPage(true);
    printer.setDocName(printing::PrintEngine::jobName());
    const bool paperTaken = printer.setPageLayout(layout);
    bool painted = false;
    if (paperTaken) {
        QPainter painter;
        if (painter.begin(&printer)) {
            paint(painter, envelope, layout.fullRect(QPageLayout::Inch).size());
            painted = painter.end();
        }
    }
    // The printer is the one every other print uses.
    printer.setPageLayout(before);
    printer.setFullPage(fullPageBefore);
    if (!paperTaken)
        return fail(tr("The printer cannot take envelopes of the size \"%1\".").arg(size.name()));
    if (!painted)
        return fail(tr("The envelope could not be printed."));
    return destination.finish(error);
}

} // namespace envelopes
