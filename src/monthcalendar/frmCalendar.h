#pragma once

#include "monthcalendar/MonthGrid.h"

#include <QDialog>
#include <optional>

class DayGrid;
class QLabel;
class QPushButton;

// The drop-down month calendar of the date boxes: a small borderless window
// with month step buttons ("<" and ">" a month, "<<" and ">>" a year), a
// Today button, the month's name, the weekday row and the day grid. It
// opens on the date in the box (today when the box holds no date) and
// closes only when a day is picked: a left click on a day, a release of any
// mouse button over the grid (which takes the selected day), or Enter.
//
// Keys: arrows move the selected day (across months), Page Up/Down a month,
// Ctrl+Page Up/Down a year, Home/End the first/last day, Enter or Space
// picks. Escape does not close it; every opening ends with a date.
class frmCalendar : public QDialog
{
    Q_OBJECT
public:
    // Where a date box wants the calendar: the main window's calendar date
    // box has it overlap the box from above, the tracker's boxes drop it
    // below theirs.
    enum class Placement
    {
        OverDateBox,
        UnderDateBox
    };

    // Opens the calendar for a date box, modally, starting at the date in
    // startText (any text), and gives back the picked day. Nothing only when
    // the window was closed from outside without a pick.
    static std::optional<QDate> pick(QWidget* dateBox, const QString& startText,
                                     Placement placement);
    // The same, as the text to write back into the box: the picked day in
    // the short date form, or startText unchanged when nothing was picked.
    static QString pickText(QWidget* dateBox, const QString& startText, Placement placement);

    // The window's top left on the screen for a date box at dateBox (screen
    // pixels), kept within the screen's available area.
    static QPoint placementFor(const QRect& dateBox, const QSize& calendarSize,
                               const QRect& screenArea, Placement placement);

    explicit frmCalendar(const QString& startText, QWidget* parent = nullptr);

    std::optional<QDate> pickedDate() const { return m_picked; }
    const MonthGrid& month() const { return m_month; }
    DayGrid* grid() const { return m_grid; }

public slots:
    void showToday();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addStepButton(const char* name, const char* text, int step);
    void layOut();
    void stepMonth(int step);
    void drawMonth();
    void pickSelected();

    MonthGrid m_month;
    DayGrid* m_grid;
    QLabel* m_monthText;
    QPushButton* m_today;
    QPushButton* m_steps[4] = {};
    int m_unitW = 0; // twips
    int m_unitH = 0; // twips
    std::optional<QDate> m_picked;
};
