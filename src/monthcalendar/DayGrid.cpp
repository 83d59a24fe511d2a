/*
 * Paints and hit-tests the day cells of a MonthGrid it holds by reference, which owns the layout
 * and the selection. Sizes are kept in twips and turned into a pixel rectangle for each cell, and
 * painting and pointer handling share those rectangles. Left-button presses and drags change the
 * selection through MonthGrid::selectCell, and a release inside the widget emits released.
 */
#include "monthcalendar/DayGrid.h"

#include "core/Clock.h"
#include "core/Twips.h"
#include "monthcalendar/MonthGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const QColor Black(0, 0, 0);
const QColor DarkRed(128, 0, 0);
const QColor LightGrey(192, 192, 192);
const QColor White(255, 255, 255);

// Left free below the last row, in twips.
constexpr int BottomMargin = 50;

} // namespace

DayGrid::DayGrid(MonthGrid& month, QWidget* parent) : QWidget(parent), m_month(month)
{
    setObjectName(QStringLiteral("pic"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DayGrid::setUnits(int cellWidthTwips, int heightTwips)
{
    m_cellWidth = cellWidthTwips;
    m_height = heightTwips;
    update();
}

int DayGrid::rowHeightTwips() const
{
    // The rows share the height less the bottom margin: the default 2650 twips gives 2600 / 5 =
    // 520 twips per row, or 433 for six rows after rounding.
    return static_cast<int>(std::lround(double(m_height - BottomMargin) / m_month.rows()));
}

QRect DayGrid::cellRect(int cell) const
{
    // Cells run row by row from 1, so cell 9 is row 2, column 2.
    const int row = (cell - 1) / MonthGrid::Columns + 1;
    const int column = cell - MonthGrid::Columns * (row - 1);
    const int rowHeight = rowHeightTwips();
    const QPoint topLeft(twipsToPixelsX((column - 1) * m_cellWidth, this),
                         twipsToPixelsY((row - 1) * rowHeight, this));
    const QPoint bottomRight(twipsToPixelsX(column * m_cellWidth, this),
                             twipsToPixelsY(row * rowHeight, this));
    return QRect(topLeft, bottomRight);
}

int DayGrid::cellAt(const QPoint& pos) const
{
    // A point on a shared edge lies in both neighbours, and scanning upward returns the
    // lower-numbered one.
    for (int cell = 1; cell <= MonthGrid::MaxCells; ++cell) {
        if (cellRect(cell).contains(pos))
            return cell;
    }
    return 0;
}

void DayGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole widget is filled here because opaque painting draws nothing behind it.
    painter.fillRect(rect(), LightGrey);

    QFont plainFont = font();
    plainFont.setBold(false);
    QFont todayFont = plainFont;
    todayFont.setBold(true);

    const QDate today = Clock::today();
    const bool todaysMonth = today.year() == m_month.year() && today.month() == m_month.month();
    for (int cell = 1; cell <= m_month.cellCount(); ++cell) {
        const QRect box = cellRect(cell);
        // Plain cells are framed in the background's own grey, so only the
        // selected day's frame shows.
        painter.setPen(LightGrey);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const int day = m_month.dayInCell(cell);
        if (day == 0)
            continue;
        // Today is marked only while the grid shows today's month and year.
        const bool isToday = todaysMonth && day == today.day();
        painter.setFont(isToday ? todayFont : plainFont);
        painter.setPen(isToday ? DarkRed : Black);
        painter.drawText(box, Qt::AlignCenter, QString::number(day));
    }

    // The sunken frame goes on last: its edges are shared with the cells
    // around it, which would otherwise paint over them.
    const QRect box = cellRect(m_month.selectedCell());
    // Black top and left edges with white right and bottom edges make the frame look sunken.
    painter.setPen(Black);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.bottomLeft(), box.topLeft());
    painter.setPen(White);
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.drawLine(box.bottomRight(), box.bottomLeft());
}

void DayGrid::follow(const QPoint& pos)
{
    const int cell = cellAt(pos);
    // Repaints only on a real change: selectCell refuses blank cells, cellAt's 0 and the day
    // already selected.
    if (cell != m_month.selectedCell() && m_month.selectCell(cell))
        update();
}

void DayGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        follow(event->pos());
}

void DayGrid::mouseMoveEvent(QMouseEvent* event)
{
    // The pointer is followed only while the left button alone is held.
    if (event->buttons() == Qt::LeftButton)
        follow(event->pos());
}

void DayGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the grid and let go elsewhere is a change
    // of mind, not a pick.
    if (rect().contains(event->pos()))
        emit released();
}
