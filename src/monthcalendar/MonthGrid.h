#pragma once

#include <QDate>

// The month the drop-down calendar shows, laid out as a grid of seven
// columns (Sunday first) and four to six rows. Cells are numbered from 1,
// row by row from the top left; the cells before the 1st and after the last
// day are blank. The selected day always lies in the shown month, and the
// year stays within 100..9999, the years a date box can hold.
class MonthGrid
{
public:
    static constexpr int FirstYear = 100;
    static constexpr int LastYear = 9999;
    static constexpr int Columns = 7;
    static constexpr int MaxCells = 42;

    static bool isLeapYear(int year);
    // month 1..12
    static int daysInMonth(int year, int month);

    MonthGrid() : MonthGrid(2000, 1, 1) {}
    MonthGrid(int year, int month, int day) { setDate(year, month, day); }
    explicit MonthGrid(const QDate& date) : MonthGrid(date.year(), date.month(), date.day()) {}

    // Out-of-range parts are brought into range: the year clamped to
    // 100..9999, the month to 1..12, the day to the month's days.
    void setDate(int year, int month, int day);
    void setDate(const QDate& date) { setDate(date.year(), date.month(), date.day()); }

    // The step buttons: moves by whole months (one normalisation step, so
    // that "<" from January of the year 100 lands in December of that year,
    // the year being clamped). The day stays, shortened to the new month's
    // length (31 January, one month on, is 28 or 29 February).
    void stepMonths(int step);

    // The arrow keys: moves the selected day, into the next or previous
    // month when needed. False, and no move, past the first or last day a
    // date box can hold.
    bool moveDays(int days);

    // Selects the day in a cell; false, and nothing changes, when the cell
    // is blank or outside the grid.
    bool selectCell(int cell);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    QDate date() const { return QDate(m_year, m_month, m_day); }

    // Blank cells before the 1st (0..6).
    int offset() const { return m_offset; }
    int days() const { return m_days; }
    int rows() const { return m_rows; }
    int cellCount() const { return m_rows * Columns; }
    int selectedCell() const { return m_day + m_offset; }
    // The day number in a cell, 0 when the cell is blank.
    int dayInCell(int cell) const;
    int cellOfDay(int day) const { return day + m_offset; }

private:
    void layOut();

    int m_year = 2000;
    int m_month = 1;
    int m_day = 1;
    int m_offset = 0;
    int m_days = 31;
    int m_rows = 5;
};
