/*
 * Draws the 32-pixel square pictures shown while a contact is dragged over a list. The first theme
 * icon found among the given names is painted in the top-left, or a coloured rounded box with
 * short letters when the theme has none of them. A green tick with a white outline is then drawn
 * over the bottom-right corner.
 */
#include "calendar/DragPictures.h"

#include "core/Pictures.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace DragPictures {

namespace {

constexpr int Side = 32;

QPixmap withTick(const QStringList& themeNames, const QString& letters, const QColor& colour)
{
    Pictures::ensureIconTheme();
    QPixmap picture(Side, Side);
    // A new QPixmap's contents are undefined. Filling it transparent first leaves only the icon
    // and tick visible.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QIcon icon;
    // The names are tried in order, and the first one the theme has wins.
    for (const QString& name : themeNames) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            break;
    }
    if (!icon.isNull()) {
        // The icon takes 26 by 26 pixels at the top-left, so the tick overlaps only its
        // lower-right corner.
        icon.paint(&painter, QRect(0, 0, Side - 6, Side - 6));
    } else {
        painter.setBrush(colour);
        painter.setPen(colour.darker(150));
        // The fallback is a 24 by 24 box at (1,1) in the given colour, with a border 150% darker,
        // and the letters in bold white at 10 pixels.
        painter.drawRoundedRect(QRectF(1, 1, Side - 8, Side - 8), 4, 4);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(10);
        painter.setFont(font);
        painter.drawText(QRect(1, 1, Side - 8, Side - 8), Qt::AlignCenter, letters);
    }
    // The tick says "drop here and it is taken".
    QPainterPath tick;
    // The tick runs through (17,24), (22,29) and (30,19), inside the 32-pixel square.
    tick.moveTo(Side - 15, Side - 8);
    tick.lineTo(Side - 10, Side - 3);
    tick.lineTo(Side - 2, Side - 13);
    painter.setBrush(Qt::NoBrush);
    // A 5-pixel white stroke is drawn under a 3-pixel green one, so the tick keeps a white edge
    // over any icon colour.
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return picture;
}

} // namespace

QPixmap toDoOk()
{
    return withTick(
        {QStringLiteral("view-task"), QStringLiteral("view-pim-tasks"), QStringLiteral("task-new")},
        QStringLiteral("ToDo"), QColor(40, 110, 190));
}

QPixmap apptOk()
{
    return withTick({QStringLiteral("appointment-new"), QStringLiteral("view-calendar"),
                     QStringLiteral("x-office-calendar")},
                    QStringLiteral("Appt"), QColor(190, 90, 40));
}

} // namespace DragPictures
