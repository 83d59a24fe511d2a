#include "monthcalendar/MonthGrid.h"

#include <algorithm>

bool MonthGrid::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthGrid::daysInMonth(int year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    return lengths[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

void MonthGrid::setDate(int year, int month, int day)
{
    m_year = std::clamp(year, FirstYear, LastYear);
    m_month = std::clamp(month, 1, 12);
    m_day = day;
    layOut();
}

void MonthGrid::stepMonths(int step)
{
    int month = m_month + step;
    int year = m_year;
    // The buttons step by at most a year, which one step of normalisation
    // covers; larger steps are carried the same way, a year at a time.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    m_year = std::clamp(year, FirstYear, LastYear);
    m_month = month;
    layOut();
}

bool MonthGrid::moveDays(int days)
{
    const QDate target = date().addDays(days);
    if (!target.isValid() || target.year() < FirstYear || target.year() > LastYear)
        return false;
    setDate(target);
    return true;
}

bool MonthGrid::selectCell(int cell)
{
    const int day = dayInCell(cell);
    if (day == 0 || day == m_day)
        return false;
    m_day = day;
    return true;
}

int MonthGrid::dayInCell(int cell) const
{
    if (cell < 1 || cell > cellCount())
        return 0;
    const int day = cell - m_offset;
    return day >= 1 && day <= m_days ? day : 0;
}

void MonthGrid::layOut()
{
    m_days = daysInMonth(m_year, m_month);
    m_day = std::clamp(m_day, 1, m_days);
    // QDate counts Monday as 1 and Sunday as 7; the grid starts on Sunday.
    m_offset = QDate(m_year, m_month, 1).dayOfWeek() % 7;
    m_rows = (m_days + m_offset + Columns - 1) / Columns;
}
