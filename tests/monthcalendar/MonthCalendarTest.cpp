/*
 * Drives the month calendar window through its widgets with a fixed clock: each test opens a
 * frmCalendar on some start text, presses its buttons, mouses or types over its day grid, and
 * checks the month shown, the day picked and what the grid draws. Shown opens the calendar without
 * blocking and finds day cells by pixel, while drag, isDarkRed and inkIn send held-button moves
 * and count coloured pixels inside one cell. init runs before each test so the calendar's today is
 * 10 February 2015, and cleanup puts the clock back. One test opens the calendar modally instead
 * and acts on it from a zero-delay timer.
 */
#include "core/Clock.h"
#include "monthcalendar/DayGrid.h"
#include "monthcalendar/frmCalendar.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Tuesday, 10 February 2015.
const QDate Today(2015, 2, 10);

// A calendar opened without blocking, so a test can click it.
struct Shown
{
    // The calendar is built from the text a date box would hold and shown modelessly; exposed is
    // kept so a test can QVERIFY that the window reached the screen.
    explicit Shown(const QString& startText) : calendar(startText)
    {
        calendar.show();
        exposed = QTest::qWaitForWindowExposed(&calendar);
    }
    DayGrid* grid() const { return calendar.grid(); }
    // Cells are numbered from 1 with Sunday first, so a day sits in cell offset + day; in August
    // 2015, offset 6, the 3rd is cell 9, and its centre is where a click on the 3rd lands.
    QPoint dayCentre(int day) const
    {
        return grid()->cellRect(calendar.month().cellOfDay(day)).center();
    }
    // For cells that hold no day, such as the blanks before the 1st, which dayCentre cannot reach.
    QPoint cellCentre(int cell) const { return grid()->cellRect(cell).center(); }
    QPushButton* button(const QString& name) const
    {
        return calendar.findChild<QPushButton*>(name);
    }
    // The label holds the month name and year, e.g. "February 2015".
    QString label() const { return calendar.findChild<QLabel*>("lblMonthText")->text(); }
    // Renders the grid widget alone, so cellRect coordinates index the image directly.
    QImage picture() const { return grid()->grab().toImage(); }

    frmCalendar calendar;
    bool exposed = false;
};

// Moves the pointer over the grid with the left button held.
void drag(QWidget* widget, const QPoint& pos)
{
    // Qt move events carry no single button, so button is NoButton and the held left button goes
    // in buttons; sendEvent delivers it at once, so the next line can check the selection.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

bool isDarkRed(QRgb pixel)
{
    // Black, the 192 grey background and white all fail this test, on the red channel or on green.
    return qRed(pixel) >= 100 && qGreen(pixel) <= 60 && qBlue(pixel) <= 60;
}

// Pixels of a cell's inside (its frame left out) that the digits cover.
int inkIn(const QImage& image, const QRect& cell, bool darkRedOnly)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, so starting one in and
    // stopping before them skips a one-pixel border on every side, where the sunken frame is
    // drawn.
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Without darkRedOnly a pixel is ink when its weighted grey is under 150: black at 0
            // and a dark red such as (139, 0, 0), grey 47, both count, the 192 background does
            // not.
            if (darkRedOnly ? isDarkRed(pixel) : qGray(pixel) < 150)
                ++count;
        }
    }
    return count;
}

} // namespace

class MonthCalendarTest : public QObject
{
    Q_OBJECT
private slots:
    // Every test sees noon on 10 February 2015 as now, so today's marking and the Today button
    // give fixed results.
    void init() { Clock::setNow(QDateTime(Today, QTime(12, 0))); }
    void cleanup() { Clock::reset(); }

    void opensOnTheBoxDate_data();
    void opensOnTheBoxDate();
    void stepButtons_data();
    void stepButtons();
    void todayIsBoldDarkRed();
    void todayButtonStaysOpen();
    void clickOnADayPicksIt();
    void draggingOverBlankCells();
    void releaseOffTheGridDoesNotPick();
    void rightButtonPicksTheSelectedDay();
    void keyboard_data();
    void keyboard();
    void pickFromADateBox();
    void screenshots();
};

// A text that is not a date, a name or nothing, opens on today.
void MonthCalendarTest::opensOnTheBoxDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label");
    QTest::newRow("a date") << "2/14/2015" << QDate(2015, 2, 14) << "February 2015";
    QTest::newRow("another year") << "12/31/1999" << QDate(1999, 12, 31) << "December 1999";
    QTest::newRow("a contact's name: today") << "Acme Corporation" << Today << "February 2015";
    QTest::newRow("empty: today") << "" << Today << "February 2015";
}

void MonthCalendarTest::opensOnTheBoxDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, label);
    Shown f(text);
    QVERIFY(f.exposed);
    QCOMPARE(f.calendar.month().date(), date);
    QCOMPARE(f.label(), label);
    // The selected day is sunken: black along its top edge, where the
    // other cells' edges are in the background's grey.
    const QImage picture = f.picture();
    // The selected cell comes from the model, so the pixel checks follow whatever day the text
    // chose.
    const QRect selected = f.grid()->cellRect(f.calendar.month().selectedCell());
    QCOMPARE(QColor(picture.pixel(selected.center().x(), selected.top())), QColor(Qt::black));
    // White along the bottom edge is the other half of the sunken frame.
    QCOMPARE(QColor(picture.pixel(selected.center().x(), selected.bottom())), QColor(Qt::white));
    // Cell 9 is compared unless it is the selected one, then cell 10; for 2/14/2015 February
    // starts on a Sunday, the 14th is cell 14, so cell 9 is used.
    const QRect other = f.grid()->cellRect(f.calendar.month().selectedCell() == 9 ? 10 : 9);
    QCOMPARE(QColor(picture.pixel(other.center().x(), other.top())), QColor(192, 192, 192));
}

void MonthCalendarTest::stepButtons_data()
{
    // Buttons step as the rows show: (1) a month back, (2) a month forward, (3) a year back, (4) a
    // year forward. A day past the new month's end is cut to its last day, and from January 100 a
    // month back gives December of the same year 100.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label");
    QTest::newRow("> from 31 January") << "1/31/2015"
                                       << "gpMonthSpin(2)" << QDate(2015, 2, 28) << "February 2015";
    QTest::newRow("> from 31 January, leap")
        << "1/31/2016"
        << "gpMonthSpin(2)" << QDate(2016, 2, 29) << "February 2016";
    QTest::newRow("< into the year before")
        << "1/15/2015"
        << "gpMonthSpin(1)" << QDate(2014, 12, 15) << "December 2014";
    QTest::newRow(">> from December 1999")
        << "12/15/1999"
        << "gpMonthSpin(4)" << QDate(2000, 12, 15) << "December 2000";
    QTest::newRow("<<") << "3/31/2015"
                        << "gpMonthSpin(3)" << QDate(2014, 3, 31) << "March 2014";
    QTest::newRow("< from January 100: clamped")
        << "1/10/0100"
        << "gpMonthSpin(1)" << QDate(100, 12, 10) << "December 100";
}

void MonthCalendarTest::stepButtons()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(QDate, date);
    QFETCH(QString, label);
    Shown f(start);
    QPushButton* step = f.button(button);
    QVERIFY(step);
    QTest::mousePress(step, Qt::LeftButton);
    // Label and grid change together as the button goes down, so a day
    // clicked next belongs to the month the label names.
    QCOMPARE(f.label(), label);
    QCOMPARE(f.calendar.month().date(), date);
    // The release neither steps again nor closes the calendar.
    QTest::mouseRelease(step, Qt::LeftButton);
    QCOMPARE(f.calendar.month().date(), date);
    QVERIFY(f.calendar.isVisible());

    // Clicking the 1st of the new month picks it, which shows the grid was laid out again for that
    // month.
    QTest::mouseClick(f.grid(), Qt::LeftButton, {}, f.dayCentre(1));
    QCOMPARE(f.calendar.pickedDate(), QDate(date.year(), date.month(), 1));
}

void MonthCalendarTest::todayIsBoldDarkRed()
{
    // Opened on the 14th so the selection is not today, the 10th, and the checks see today's
    // marking alone.
    Shown f("2/14/2015");
    const QImage february = f.picture();
    const QRect todayCell = f.grid()->cellRect(f.calendar.month().cellOfDay(10));
    // Today's number is dark red, more than 10 pixels of it, while the 9th, 11th, selected 14th
    // and 20th have none.
    QVERIFY(inkIn(february, todayCell, true) > 10);
    for (int day : {9, 11, 14, 20})
        QCOMPARE(inkIn(february, f.grid()->cellRect(f.calendar.month().cellOfDay(day)), true), 0);

    // The 10th of another month is plain black, with less ink than bold.
    QTest::mouseClick(f.button("gpMonthSpin(2)"), Qt::LeftButton);
    QCOMPARE(f.label(), QString("March 2015"));
    const QImage march = f.picture();
    // March 2015 also starts on a Sunday, so the 10th is cell 10 in both months and the two ink
    // counts compare the same cell.
    const QRect plainTen = f.grid()->cellRect(f.calendar.month().cellOfDay(10));
    // No dark red anywhere in the March grid, since today is not in March.
    QCOMPARE(inkIn(march, march.rect().adjusted(0, 0, -1, -1), true), 0);
    QVERIFY(inkIn(march, plainTen, false) > 0);
    // Bold digits cover more pixels than plain ones of the same number, which checks boldness
    // without reading the font.
    QVERIFY(inkIn(february, todayCell, false) > inkIn(march, plainTen, false));
}

void MonthCalendarTest::todayButtonStaysOpen()
{
    // Starts in July 2013, so the jump changes month, year and label.
    Shown f("7/4/2013");
    QTest::mouseClick(f.button("TodayButton"), Qt::LeftButton);
    QVERIFY(f.calendar.isVisible());
    QVERIFY(!f.calendar.pickedDate());
    QCOMPARE(f.calendar.month().date(), Today);
    QCOMPARE(f.label(), QString("February 2015"));
    // After the jump the selected cell is today's, still drawn in dark red.
    const QRect todayCell = f.grid()->cellRect(f.calendar.month().selectedCell());
    QVERIFY(inkIn(f.picture(), todayCell, true) > 10);
}

void MonthCalendarTest::clickOnADayPicksIt()
{
    Shown f("2/14/2015");
    // The press selects the 20th at once; picking waits for the release.
    QTest::mousePress(f.grid(), Qt::LeftButton, {}, f.dayCentre(20));
    QCOMPARE(f.calendar.month().day(), 20);
    QVERIFY(f.calendar.isVisible());
    QVERIFY(!f.calendar.pickedDate());
    // Released over the same day, the date is picked and the dialog accepted and hidden.
    QTest::mouseRelease(f.grid(), Qt::LeftButton, {}, f.dayCentre(20));
    QCOMPARE(f.calendar.pickedDate(), QDate(2015, 2, 20));
    QCOMPARE(f.calendar.result(), int(QDialog::Accepted));
    QVERIFY(!f.calendar.isVisible());
}

void MonthCalendarTest::draggingOverBlankCells()
{
    // August 2015 starts on a Saturday: cells 1 to 6 are blank.
    Shown f("8/5/2015");
    QTest::mousePress(f.grid(), Qt::LeftButton, {}, f.dayCentre(3));
    QCOMPARE(f.calendar.month().day(), 3);
    // Dragging onto a blank cell leaves the selection where it was.
    drag(f.grid(), f.cellCentre(2));
    QCOMPARE(f.calendar.month().day(), 3);
    // Cell 7 holds the 1st.
    drag(f.grid(), f.cellCentre(7));
    QCOMPARE(f.calendar.month().day(), 1);
    drag(f.grid(), f.cellCentre(1));
    QCOMPARE(f.calendar.month().day(), 1);
    // Past the last row and outside the grid nothing is under the pointer.
    drag(f.grid(), f.cellCentre(40));
    drag(f.grid(), QPoint(-20, -20));
    QCOMPARE(f.calendar.month().day(), 1);
    // Moves never pick; only a release does.
    QVERIFY(!f.calendar.pickedDate());

    drag(f.grid(), f.dayCentre(24));
    QCOMPARE(f.calendar.month().day(), 24);
    QTest::mouseRelease(f.grid(), Qt::LeftButton, {}, f.dayCentre(24));
    QCOMPARE(f.calendar.pickedDate(), QDate(2015, 8, 24));
}

void MonthCalendarTest::releaseOffTheGridDoesNotPick()
{
    Shown f("2/14/2015");
    QTest::mousePress(f.grid(), Qt::LeftButton, {}, f.dayCentre(20));
    // Halfway across, 30 pixels above the grid's top edge.
    drag(f.grid(), QPoint(f.grid()->width() / 2, -30));
    QTest::mouseRelease(f.grid(), Qt::LeftButton, {}, QPoint(f.grid()->width() / 2, -30));
    // A release off the grid neither picks nor closes, and the last day selected, the 20th, stays.
    QVERIFY(f.calendar.isVisible());
    QVERIFY(!f.calendar.pickedDate());
    QCOMPARE(f.calendar.month().day(), 20);
}

void MonthCalendarTest::rightButtonPicksTheSelectedDay()
{
    Shown f("2/14/2015");
    // Neither the press nor a move with the right button selects.
    QTest::mousePress(f.grid(), Qt::RightButton, {}, f.dayCentre(20));
    // Built by hand so the held button is the right one; drag always holds the left.
    QMouseEvent move(QEvent::MouseMove, f.dayCentre(21), f.grid()->mapToGlobal(f.dayCentre(21)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f.grid(), &move);
    QCOMPARE(f.calendar.month().day(), 14);
    // The right release picks the selected 14th, not the 21st under the pointer.
    QTest::mouseRelease(f.grid(), Qt::RightButton, {}, f.dayCentre(21));
    QCOMPARE(f.calendar.pickedDate(), QDate(2015, 2, 14));
}

void MonthCalendarTest::keyboard_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys"); // Ctrl+ as Qt::CTRL | key
    QTest::addColumn<QDate>("picked");
    // Traced: right from the 14th gives the 15th, down a week the 22nd. Left and Up cross back
    // into February, PageDown cuts 31 January to 28 February, Ctrl+PageUp steps a year, End and
    // Home reach the month's last and first day, Escape changes nothing, and at 31 December 9999
    // Right has nowhere to go.
    QTest::newRow("right, down") << "2/14/2015" << QList<int>{Qt::Key_Right, Qt::Key_Down}
                                 << QDate(2015, 2, 22);
    QTest::newRow("left from the 1st")
        << "3/1/2015" << QList<int>{Qt::Key_Left} << QDate(2015, 2, 28);
    QTest::newRow("up into the month before")
        << "3/3/2015" << QList<int>{Qt::Key_Up} << QDate(2015, 2, 24);
    QTest::newRow("page down from 31 January")
        << "1/31/2015" << QList<int>{Qt::Key_PageDown} << QDate(2015, 2, 28);
    QTest::newRow("ctrl+page up") << "2/14/2015" << QList<int>{int(Qt::CTRL) | int(Qt::Key_PageUp)}
                                  << QDate(2014, 2, 14);
    QTest::newRow("end") << "2/14/2015" << QList<int>{Qt::Key_End} << QDate(2015, 2, 28);
    QTest::newRow("home") << "2/14/2015" << QList<int>{Qt::Key_Home} << QDate(2015, 2, 1);
    QTest::newRow("escape does not close")
        << "2/14/2015" << QList<int>{Qt::Key_Escape} << QDate(2015, 2, 14);
    QTest::newRow("the last day there is")
        << "12/31/9999" << QList<int>{Qt::Key_Right} << QDate(9999, 12, 31);
}

void MonthCalendarTest::keyboard()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QDate, picked);
    Shown f(start);
    // When no window of the application is active there is no focus widget, which is accepted too.
    QVERIFY(f.grid()->hasFocus() || !QApplication::focusWidget());
    for (int key : keys) {
        // Splits the packed int: modifier bits become the modifiers and the rest the key, so CTRL
        // | Key_PageUp gives ControlModifier and Key_PageUp.
        const auto modifiers = Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask);
        QTest::keyClick(f.grid(), Qt::Key(key & ~Qt::KeyboardModifierMask), modifiers);
        QVERIFY(f.calendar.isVisible());
    }
    // Return picks the selected day and closes the calendar.
    QTest::keyClick(f.grid(), Qt::Key_Return);
    QCOMPARE(f.calendar.pickedDate(), picked);
    QVERIFY(!f.calendar.isVisible());
}

void MonthCalendarTest::pickFromADateBox()
{
    QWidget window;
    // A plain window with a date box, so the calendar has a box on screen to place itself against.
    window.setGeometry(100, 300, 400, 200);
    auto* box = new QLineEdit(&window);
    box->setGeometry(200, 100, 104, 23);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Modal: the click comes from inside the calendar's own event loop.
    QPoint openedAt;
    bool frameless = false;
    // Queued before pickText, which blocks in the calendar's own event loop; the zero-delay timer
    // fires inside that loop while the calendar is the active modal widget, records where and how
    // it opened, then clicks the 20th.
    QTimer::singleShot(0, [&] {
        auto* calendar = qobject_cast<frmCalendar*>(QApplication::activeModalWidget());
        QVERIFY(calendar);
        openedAt = calendar->pos();
        frameless = calendar->windowFlags().testFlag(Qt::FramelessWindowHint);
        const QPoint at = calendar->grid()->cellRect(calendar->month().cellOfDay(20)).center();
        QTest::mouseClick(calendar->grid(), Qt::LeftButton, {}, at);
    });
    // The pick comes back as month/day/year text.
    QCOMPARE(frmCalendar::pickText(box, "2/14/2015", frmCalendar::Placement::OverDateBox),
             QString("2/20/2015"));
    QVERIFY(frameless);
    // placementFor takes the box in global coordinates, the calendar's size, from one opened on
    // empty text, and the screen's available area.
    const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect area = box->screen()->availableGeometry();
    QCOMPARE(openedAt, frmCalendar::placementFor(boxOnScreen, frmCalendar("").size(), area,
                                                 frmCalendar::Placement::OverDateBox));

    // Closed from outside without a pick: the box keeps its text.
    QTimer::singleShot(0, [] {
        if (QWidget* calendar = QApplication::activeModalWidget())
            calendar->close();
    });
    QCOMPARE(frmCalendar::pickText(box, "Acme Corporation", frmCalendar::Placement::UnderDateBox),
             QString("Acme Corporation"));
}

// Not a test: with KESTROVA_SCREENSHOTS set to a folder, saves a picture of
// the calendar there to look at.
void MonthCalendarTest::screenshots()
{
    const QString folder = qEnvironmentVariable("KESTROVA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("KESTROVA_SCREENSHOTS not set");
    Shown f("2/14/2015");
    QVERIFY(f.exposed);
    // Saves month-calendar.png into the folder given; a failed save fails the run.
    QVERIFY(f.calendar.grab().save(folder + QStringLiteral("/month-calendar.png")));
}

KESTROVA_TEST_MAIN(MonthCalendarTest)
#include "MonthCalendarTest.moc"
