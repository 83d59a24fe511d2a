#pragma once

#include <QFont>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPaintDevice;
class QPainter;

namespace printing {
class PrintDestination;
} // namespace printing

// One envelope as it is printed: the return address in the upper left
// corner, the delivery address right of the middle, and the bar code of its
// ZIP code just above the delivery address.
namespace envelopes {

struct Block
{
    QString text; // several lines
    QFont font;
};

struct Envelope
{
    Block returnAddress;
    Block delivery;
    QString bars; // a POSTNET pattern (platform/printing/Postnet.h); empty for none
};

// Where the parts go on a page, in device pixels.
struct Placement
{
    QRectF returnBlock;
    QRectF deliveryBlock;
    QPointF barsBottomLeft; // meaningful when the envelope has bars
};

// The places of the parts on paper of the given size in inches (laid
// across), for a device of the given resolution.
Placement place(const Envelope& envelope, const QSizeF& paperInches, const QPaintDevice& device);

// Paints the envelope onto a device whose origin is the paper's corner.
void paint(QPainter& painter, const Envelope& envelope, const QSizeF& paperInches);

// Prints the envelope on paper of the given size; the destination's own
// paper is put back afterwards, so later prints are not made on envelopes.
// Ends the destination (a PDF takes its name). False, with the reason in
// error, when it could not be printed.
bool print(printing::PrintDestination& destination, const QPageSize& size, const Envelope& envelope,
           QString* error = nullptr);

} // namespace envelopes
