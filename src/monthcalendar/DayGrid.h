#pragma once

#include <QWidget>

class MonthGrid;

// The day cells of the drop-down calendar (objectName "pic"): seven columns
// of day numbers under the weekday row, today's number in bold dark red and
// a sunken frame round the selected day. Pressing or dragging with the left
// button selects the day under the pointer; blank cells leave the selection
// where it was. Releasing any button over the grid reports it, so that the
// window can take the selected day.
class DayGrid : public QWidget
{
    Q_OBJECT
public:
    DayGrid(MonthGrid& month, QWidget* parent = nullptr);

    // The cell width and the whole grid's height, in twips. The rows share
    // the height less a small margin at the bottom.
    void setUnits(int cellWidthTwips, int heightTwips);

    // A cell's rectangle in pixels. Its edges are the lines it is framed
    // by, so neighbouring cells share them and both include them.
    QRect cellRect(int cell) const;
    // The first cell (1..42) whose rectangle holds the point; 0 for none.
    int cellAt(const QPoint& pos) const;

signals:
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(const QPoint& pos);
    int rowHeightTwips() const;

    MonthGrid& m_month;
    int m_cellWidth = 270;
    int m_height = 2650;
};
