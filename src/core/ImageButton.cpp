/*
 * Paints its own button: the icon centred in a square slightly smaller than the shorter side,
 * greyed when disabled. It adds a border while held down and the style's focus frame. Each click
 * is re-emitted as activated with the constructor's index, which also goes into the object name
 * and the "index" property.
 */
#include "core/ImageButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ImageButton::ImageButton(int index, QWidget* parent) : QAbstractButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("Image%1").arg(index));
    setProperty("index", index);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { emit activated(m_index); });
}

QSize ImageButton::sizeHint() const
{
    return {24, 24};
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    // At the 24 by 24 hint, side is max(8, 24 − 6) = 18, and the target starts at 11 − 9 + 1 = 3
    // on each axis.
    const int side = qMax(8, qMin(area.width(), area.height()) - 6);
    const QRect target(area.center().x() - side / 2 + 1, area.center().y() - side / 2 + 1, side,
                       side);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, target, Qt::AlignCenter, mode);
    if (isDown()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
