/*
 * Checks MonthGrid, the windowless model behind the month calendar, with DateText's reading of
 * start texts and frmCalendar's static placement rule. A MonthGrid holds one date and derives its
 * month's layout from it: offset, the blank cells before the 1st with Sunday first; rows; and
 * cells numbered from 1, so day d is cell offset + d. stepMonths, selectCell and moveDays change
 * the date and the layout follows, with the year kept between 100 and 9999. The placement rows fix
 * where the calendar opens for a date box, on one screen and on a second to its right.
 */
#include "monthcalendar/MonthGrid.h"

#include "monthcalendar/DateText.h"
#include "monthcalendar/frmCalendar.h"
#include "support/TestMain.h"

using Placement = frmCalendar::Placement;

// The month calendar's arithmetic and reading of date box texts, without a
// window.
class MonthGridTest : public QObject
{
    Q_OBJECT
private slots:
    void daysInMonth_data();
    void daysInMonth();
    void layout_data();
    void layout();
    void cells();
    void stepping_data();
    void stepping();
    void outOfRangeDates();
    void selectingCells();
    void movingByDays();
    void startText_data();
    void startText();
    void placement_data();
    void placement();
};

void MonthGridTest::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    // 1900 is divisible by 100 but not 400, so its February has 28 days; 2000, divisible by 400,
    // has 29.
    QTest::newRow("January") << 2015 << 1 << 31;
    QTest::newRow("April") << 2015 << 4 << 30;
    QTest::newRow("February 2015") << 2015 << 2 << 28;
    QTest::newRow("February 2016") << 2016 << 2 << 29;
    QTest::newRow("February 1900, century") << 1900 << 2 << 28;
    QTest::newRow("February 2000, fourth century") << 2000 << 2 << 29;
    QTest::newRow("December 9999") << 9999 << 12 << 31;
}

void MonthGridTest::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    // The static lookup and a grid built on the 1st of that month must agree.
    QCOMPARE(MonthGrid::daysInMonth(year, month), days);
    QCOMPARE(MonthGrid(year, month, 1).days(), days);
}

void MonthGridTest::layout_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("rows");
    // Rows are offset plus days in sevens, rounded up: 0 + 28 = 28 is four rows, 6 + 31 = 37 six,
    // 6 + 29 = 35 exactly five, and January 100 needs 5 + 31 = 36, six.
    QTest::newRow("February 2015 fills four rows") << QDate(2015, 2, 10) << 0 << 4;
    QTest::newRow("March 2015, five rows") << QDate(2015, 3, 10) << 0 << 5;
    QTest::newRow("August 2015: 31 days from a Saturday") << QDate(2015, 8, 10) << 6 << 6;
    QTest::newRow("November 2014: 30 days from a Saturday") << QDate(2014, 11, 10) << 6 << 6;
    QTest::newRow("February 2020 from a Saturday, leap") << QDate(2020, 2, 10) << 6 << 5;
    QTest::newRow("January of the year 100") << QDate(100, 1, 10) << 5 << 6;
}

void MonthGridTest::layout()
{
    QFETCH(QDate, date);
    QFETCH(int, offset);
    QFETCH(int, rows);
    const MonthGrid grid(date);
    QCOMPARE(grid.offset(), offset);
    QCOMPARE(grid.rows(), rows);
    QCOMPARE(grid.cellCount(), rows * 7);
    // For 10 August 2015, 10 + 6 = 16.
    QCOMPARE(grid.selectedCell(), date.day() + offset);
}

void MonthGridTest::cells()
{
    // August 2015: six blank cells, the 1st in the Saturday column, the
    // 31st opening the sixth row, then blanks to the end of the grid.
    const MonthGrid grid(2015, 8, 5);
    // dayInCell gives 0 for blanks and for numbers outside the grid: cell 0 comes before the
    // first, and 43 after the 42 cells of six rows.
    QCOMPARE(grid.dayInCell(0), 0);
    QCOMPARE(grid.dayInCell(1), 0);
    QCOMPARE(grid.dayInCell(6), 0);
    QCOMPARE(grid.dayInCell(7), 1);
    // Cell 36 less the offset 6 is day 30.
    QCOMPARE(grid.dayInCell(36), 30);
    QCOMPARE(grid.dayInCell(37), 31);
    QCOMPARE(grid.dayInCell(38), 0);
    QCOMPARE(grid.dayInCell(43), 0);
    QCOMPARE(grid.cellOfDay(31), 37);
}

void MonthGridTest::stepping_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("to");
    // A step of ±1 is a month, ±12 a year, and the day is cut to the new month's length. At the
    // limits the year is clamped while the month still moves: a month before January 100 would be
    // December 99, so it becomes December 100, and May 100 less twelve months would be May 99, so
    // it stays.
    QTest::newRow("31 January > end of February") << QDate(2015, 1, 31) << 1 << QDate(2015, 2, 28);
    QTest::newRow("31 January > 29 February, leap")
        << QDate(2016, 1, 31) << 1 << QDate(2016, 2, 29);
    QTest::newRow("31 March < end of February") << QDate(2015, 3, 31) << -1 << QDate(2015, 2, 28);
    QTest::newRow("December > January") << QDate(2015, 12, 31) << 1 << QDate(2016, 1, 31);
    QTest::newRow("January < December") << QDate(2015, 1, 15) << -1 << QDate(2014, 12, 15);
    QTest::newRow("December 1999 >>") << QDate(1999, 12, 15) << 12 << QDate(2000, 12, 15);
    QTest::newRow("29 February << shortened") << QDate(2016, 2, 29) << -12 << QDate(2015, 2, 28);
    QTest::newRow("January 100 < clamps the year") << QDate(100, 1, 10) << -1 << QDate(100, 12, 10);
    QTest::newRow("May 100 << stays") << QDate(100, 5, 10) << -12 << QDate(100, 5, 10);
    QTest::newRow("December 9999 > clamps the year")
        << QDate(9999, 12, 31) << 1 << QDate(9999, 1, 31);
    QTest::newRow("June 9999 >> stays") << QDate(9999, 6, 1) << 12 << QDate(9999, 6, 1);
}

void MonthGridTest::stepping()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    QFETCH(QDate, to);
    MonthGrid grid(from);
    grid.stepMonths(step);
    QCOMPARE(grid.date(), to);
    // The layout follows the new month.
    QCOMPARE(grid.days(), to.daysInMonth());
    // QDate numbers Monday 1 to Sunday 7, and 7 % 7 = 0 puts Sunday in the first column.
    QCOMPARE(grid.offset(), QDate(to.year(), to.month(), 1).dayOfWeek() % 7);
}

void MonthGridTest::outOfRangeDates()
{
    // Each part is clamped on its own: year to 100..9999, month to 1..12, then day to that month's
    // length, so month 0 day 40 is 31 January and month 13 day 0 is 1 December.
    QCOMPARE(MonthGrid(50, 3, 4).date(), QDate(100, 3, 4));
    QCOMPARE(MonthGrid(12000, 3, 4).date(), QDate(9999, 3, 4));
    QCOMPARE(MonthGrid(2015, 0, 40).date(), QDate(2015, 1, 31));
    QCOMPARE(MonthGrid(2015, 13, 0).date(), QDate(2015, 12, 1));
}

void MonthGridTest::selectingCells()
{
    MonthGrid grid(2015, 8, 5);
    // selectCell returns false and keeps the date for blanks, cells outside the grid and the cell
    // already selected; the 5th is cell 11 here.
    QVERIFY(!grid.selectCell(3));  // blank, before the 1st
    QVERIFY(!grid.selectCell(40)); // blank, after the 31st
    QVERIFY(!grid.selectCell(0));
    QVERIFY(!grid.selectCell(11)); // already selected
    QCOMPARE(grid.date(), QDate(2015, 8, 5));
    QVERIFY(grid.selectCell(37));
    QCOMPARE(grid.date(), QDate(2015, 8, 31));
    QCOMPARE(grid.selectedCell(), 37);
}

void MonthGridTest::movingByDays()
{
    MonthGrid grid(2015, 3, 1);
    // Back a day from 1 March is 28 February, and the grid is laid out again with four rows
    // instead of March's five.
    QVERIFY(grid.moveDays(-1));
    QCOMPARE(grid.date(), QDate(2015, 2, 28));
    QCOMPARE(grid.rows(), 4);
    QVERIFY(grid.moveDays(7));
    QCOMPARE(grid.date(), QDate(2015, 3, 7));

    MonthGrid last(9999, 12, 31);
    // A move past 31 December 9999 or before 1 January 100 is refused whole, not clamped, and
    // returns false.
    QVERIFY(!last.moveDays(1));
    QCOMPARE(last.date(), QDate(9999, 12, 31));
    MonthGrid first(100, 1, 3);
    QVERIFY(!first.moveDays(-7));
    QCOMPARE(first.date(), QDate(100, 1, 3));
}

void MonthGridTest::startText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: not a date
    // Slashed dates put the month first. Two-digit years 15 and 00 read as 20xx and 99 as 19xx, so
    // 2/29/00 is a real leap day. Years before 100, impossible days or months and incomplete dates
    // give no date.
    QTest::newRow("short date") << "2/14/2015" << QDate(2015, 2, 14);
    QTest::newRow("padded, spaces") << "  02/04/2015 " << QDate(2015, 2, 4);
    QTest::newRow("two-digit year, this century") << "2/14/15" << QDate(2015, 2, 14);
    QTest::newRow("two-digit year, last century") << "3/15/99" << QDate(1999, 3, 15);
    QTest::newRow("two-digit year, leap day of 2000") << "2/29/00" << QDate(2000, 2, 29);
    QTest::newRow("long date") << "Saturday, February 14, 2015" << QDate(2015, 2, 14);
    QTest::newRow("medium date") << "14-Feb-15" << QDate(2015, 2, 14);
    QTest::newRow("year first") << "2015-02-14" << QDate(2015, 2, 14);
    QTest::newRow("year first, slashes") << "2015/02/14" << QDate(2015, 2, 14);
    QTest::newRow("first year") << "1/1/0100" << QDate(100, 1, 1);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("a contact's name") << "Acme Corporation" << QDate();
    QTest::newRow("no such day") << "2/30/2015" << QDate();
    QTest::newRow("no such month") << "13/1/2015" << QDate();
    QTest::newRow("year before 100") << "1/5/0050" << QDate();
    QTest::newRow("half typed") << "2/14" << QDate();
}

void MonthGridTest::startText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> parsed = DateText::parse(text);
    // value_or turns no result into an invalid QDate, so one column covers both cases.
    QCOMPARE(parsed.value_or(QDate()), date);
}

void MonthGridTest::placement_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QPoint>("topLeft");
    // The calendar is 150 x 160 pixels on a 1024 x 768 screen.
    QTest::newRow("over the box") << int(Placement::OverDateBox) << QRect(268, 600, 104, 23)
                                  << QPoint(200, 570);
    // Under the box the top is the box's bottom, 300 + 23 = 323; near the bottom 723 + 160 passes
    // 768, so it rises to 768 − 160 = 608. Over the box the top is 30 above the box in these rows,
    // and at 10 that gives −20, clamped to 0. At 1300 the left edge stops at 1024 − 150 = 874.
    QTest::newRow("under the box")
        << int(Placement::UnderDateBox) << QRect(220, 300, 104, 23) << QPoint(200, 323);
    QTest::newRow("under, near the bottom: kept on screen")
        << int(Placement::UnderDateBox) << QRect(220, 700, 104, 23) << QPoint(200, 608);
    QTest::newRow("over, near the top: kept on screen")
        << int(Placement::OverDateBox) << QRect(134, 10, 104, 23) << QPoint(100, 0);
    QTest::newRow("right half: kept near the box")
        << int(Placement::OverDateBox) << QRect(900, 600, 104, 23) << QPoint(825, 570);
    QTest::newRow("far right: kept on screen")
        << int(Placement::UnderDateBox) << QRect(1300, 300, 104, 23) << QPoint(874, 323);
}

void MonthGridTest::placement()
{
    QFETCH(int, placement);
    QFETCH(QRect, box);
    QFETCH(QPoint, topLeft);
    // The placement arrives as an int column and is cast back to the enum.
    QCOMPARE(frmCalendar::placementFor(box, QSize(150, 160), QRect(0, 0, 1024, 768),
                                       Placement(placement)),
             topLeft);
    // On a second screen to the right the same offsets hold.
    QCOMPARE(frmCalendar::placementFor(box.translated(1024, 0), QSize(150, 160),
                                       QRect(1024, 0, 1024, 768), Placement(placement)),
             topLeft + QPoint(1024, 0));
}

KESTROVA_TEST_MAIN(MonthGridTest)
#include "MonthGridTest.moc"
