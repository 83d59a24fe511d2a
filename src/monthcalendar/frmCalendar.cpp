#include "monthcalendar/frmCalendar.h"

#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/Twips.h"
#include "monthcalendar/DateText.h"
#include "monthcalendar/DayGrid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

const QColor Black(0, 0, 0);
const QColor DarkGrey(128, 128, 128);
const QColor LightGrey(192, 192, 192);
const QColor White(255, 255, 255);

// Sizes in twips.
constexpr int StepButtonWidth = 350;
constexpr int StepButtonHeight = 225;
constexpr int TodayLeft = 800;
constexpr qreal WindowPointSize = 8.25;
constexpr qreal TodayPointSize = 6.75;

const char* const WeekdayNames = "SuMoTuWeThFrSa";

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

std::optional<QDate> frmCalendar::pick(QWidget* dateBox, const QString& startText,
                                       Placement placement)
{
    // On the heap and watched: the window it belongs to may go away while
    // the calendar waits for a pick.
    QPointer<frmCalendar> calendar =
        new frmCalendar(startText, dateBox ? dateBox->window() : nullptr);
    if (dateBox) {
        const QScreen* screen = dateBox->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect box(dateBox->mapToGlobal(QPoint(0, 0)), dateBox->size());
        const QRect area = screen ? screen->availableGeometry() : QRect(box.topLeft(), box.size());
        calendar->move(placementFor(box, calendar->size(), area, placement));
    }
    calendar->exec();
    if (!calendar)
        return std::nullopt;
    const std::optional<QDate> picked = calendar->pickedDate();
    delete calendar;
    return picked;
}

QString frmCalendar::pickText(QWidget* dateBox, const QString& startText, Placement placement)
{
    const std::optional<QDate> picked = pick(dateBox, startText, placement);
    return picked ? DateForms::shortDate(*picked) : startText;
}

QPoint frmCalendar::placementFor(const QRect& dateBox, const QSize& calendarSize,
                                 const QRect& screenArea, Placement placement)
{
    // The horizontal factor shifts the window left in proportion to the
    // box's distance from the screen's left edge, measured on the box's own
    // screen so that a second monitor does not send it to the first. On a
    // wide screen that would take it far from the box, so it never moves
    // more than half its width to the left of the box.
    const double factor = placement == Placement::OverDateBox ? 1.34 : 1.1;
    const int shifted = screenArea.left() + rounded((dateBox.left() - screenArea.left()) / factor);
    const int left = std::max(shifted, dateBox.left() - calendarSize.width() / 2);
    const int top = placement == Placement::OverDateBox
                        ? dateBox.top() - rounded(1.3 * dateBox.height())
                        : dateBox.top() + dateBox.height();
    const int maxLeft = std::max(screenArea.left(), screenArea.right() + 1 - calendarSize.width());
    const int maxTop = std::max(screenArea.top(), screenArea.bottom() + 1 - calendarSize.height());
    return QPoint(std::clamp(left, screenArea.left(), maxLeft),
                  std::clamp(top, screenArea.top(), maxTop));
}

frmCalendar::frmCalendar(const QString& startText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_month(DateText::parse(startText).value_or(Clock::today())),
      m_grid(new DayGrid(m_month, this)), m_monthText(new QLabel(this)),
      m_today(new QPushButton(QStringLiteral("Today"), this))
{
    setObjectName(QStringLiteral("frmCalendar"));
    setModal(true);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, LightGrey);
    colours.setColor(QPalette::Button, LightGrey);
    colours.setColor(QPalette::WindowText, Black);
    colours.setColor(QPalette::ButtonText, Black);
    setPalette(colours);
    setAutoFillBackground(true);

    QFont windowFont = QApplication::font();
    windowFont.setPointSizeF(WindowPointSize);
    windowFont.setBold(true);
    setFont(windowFont);

    m_steps[0] = addStepButton("gpMonthSpin(1)", "<", -1);
    m_steps[1] = addStepButton("gpMonthSpin(2)", ">", 1);
    m_steps[2] = addStepButton("gpMonthSpin(3)", "<<", -12);
    m_steps[3] = addStepButton("gpMonthSpin(4)", ">>", 12);

    m_today->setObjectName(QStringLiteral("TodayButton"));
    m_today->setFocusPolicy(Qt::NoFocus);
    m_today->setAutoDefault(false);
    QFont smallFont = QApplication::font();
    smallFont.setPointSizeF(TodayPointSize);
    smallFont.setBold(false);
    m_today->setFont(smallFont);
    connect(m_today, &QPushButton::clicked, this, &frmCalendar::showToday);

    m_monthText->setObjectName(QStringLiteral("lblMonthText"));
    m_monthText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont labelFont = windowFont;
    labelFont.setBold(false);
    m_monthText->setFont(labelFont);
    m_monthText->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_grid, &DayGrid::released, this, &frmCalendar::pickSelected);

    layOut();
    drawMonth();
}

QPushButton* frmCalendar::addStepButton(const char* name, const char* text, int step)
{
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::fromLatin1(name));
    // The grid keeps the keyboard; Page Up and Page Down step the months.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setAutoRepeat(false);
    // The month changes as the button goes down, grid and label together.
    connect(button, &QPushButton::pressed, this, [this, step] { stepMonth(step); });
    return button;
}

void frmCalendar::layOut()
{
    // Everything is measured in units of the width of "M" in the window's
    // font, so the window keeps its proportions at any text size.
    const qreal widthOfM = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    m_unitW = std::max(1, rounded(0.9 * widthOfM * TwipsPerInch / ::logicalDpiX(this)));
    m_unitH = rounded(2.4 * m_unitW);
    const int w = m_unitW;
    const int h = m_unitH;

    const int width = rounded(14 * w + 1.25 * w);
    const int height = rounded(6 * h + 0.75 * h);
    setFixedSize(twipsSize(width, height, this));

    const int buttonsTop = h / 7;
    const int farLeft = w / 2;
    const int farRight = width - StepButtonWidth - w / 2;
    m_steps[2]->setGeometry(
        twipsRect(farLeft, buttonsTop, StepButtonWidth, StepButtonHeight, this));
    m_steps[3]->setGeometry(
        twipsRect(farRight, buttonsTop, StepButtonWidth, StepButtonHeight, this));
    m_steps[0]->setGeometry(
        twipsRect(farLeft + StepButtonWidth, buttonsTop, StepButtonWidth, StepButtonHeight, this));
    const int nearRight = farRight - StepButtonWidth;
    m_steps[1]->setGeometry(
        twipsRect(nearRight, buttonsTop, StepButtonWidth, StepButtonHeight, this));
    // Today sits in the middle of the row, clear of the ">" button.
    const int todayWidth =
        std::max(StepButtonWidth, std::min(width - 2 * TodayLeft, nearRight - TodayLeft - w / 4));
    m_today->setGeometry(twipsRect(TodayLeft, buttonsTop, todayWidth, StepButtonHeight, this));

    const int labelHeight = pixelsToTwipsY(QFontMetrics(m_monthText->font()).height() + 2, this);
    m_monthText->setGeometry(twipsRect(0, rounded(h / 1.06), width, labelHeight, this));

    m_grid->setGeometry(twipsRect(w / 2, rounded(2.25 * h), 14 * w + 20, 4 * h + 50, this));
    m_grid->setUnits(2 * w, 4 * h + 50);
}

void frmCalendar::drawMonth()
{
    m_monthText->setText(QLocale().monthName(m_month.month(), QLocale::LongFormat) +
                         QLatin1Char(' ') + QString::number(m_month.year()));
    m_grid->update();
    update();
}

void frmCalendar::stepMonth(int step)
{
    m_month.stepMonths(step);
    drawMonth();
}

void frmCalendar::showToday()
{
    m_month.setDate(Clock::today());
    drawMonth();
}

void frmCalendar::pickSelected()
{
    m_picked = m_month.date();
    accept();
}

void frmCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = m_unitW;
    const int h = m_unitH;

    // Weekday names, each over the left part of its column, standing on the
    // etched line below them. They are in the regular weight: in bold, a
    // name is nearly as wide as a column and runs into the next one.
    const int lineY = twipsToPixelsY(2 * h, this);
    QFont namesFont = font();
    namesFont.setBold(false);
    painter.setFont(namesFont);
    painter.setPen(Black);
    const int baseline = lineY - 2;
    const QString names = QString::fromLatin1(WeekdayNames);
    for (int i = 1; i <= 7; ++i) {
        const int x = twipsToPixelsX(rounded(2 * w * i - 1.5 * w), this);
        painter.drawText(QPoint(x, baseline), names.mid(2 * (i - 1), 2));
    }

    // An etched line under the buttons and the month's name.
    const int whiteY = std::max(lineY + 1, twipsToPixelsY(2 * h + h / 29, this));
    painter.setPen(Black);
    painter.drawLine(0, lineY, width(), lineY);
    painter.setPen(White);
    painter.drawLine(0, whiteY, width(), whiteY);

    // A raised frame round the window, drawn with a wide pen whose outer
    // part falls outside the window.
    const int left = twipsToPixelsX(-30, this);
    const int top = twipsToPixelsY(-30, this);
    const int right = left + twipsToPixelsX(pixelsToTwipsX(width(), this) + 50, this);
    const int bottom = top + twipsToPixelsY(pixelsToTwipsY(height(), this) + 40, this);
    QPen pen(White, 7);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(left, top, right, top);
    pen.setColor(DarkGrey);
    painter.setPen(pen);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    pen.setColor(White);
    painter.setPen(pen);
    painter.drawLine(left, bottom, left, top);
}

void frmCalendar::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    bool moved = true;
    switch (event->key()) {
    case Qt::Key_Left:
        m_month.moveDays(-1);
        break;
    case Qt::Key_Right:
        m_month.moveDays(1);
        break;
    case Qt::Key_Up:
        m_month.moveDays(-7);
        break;
    case Qt::Key_Down:
        m_month.moveDays(7);
        break;
    case Qt::Key_Home:
        m_month.setDate(m_month.year(), m_month.month(), 1);
        break;
    case Qt::Key_End:
        m_month.setDate(m_month.year(), m_month.month(), m_month.days());
        break;
    case Qt::Key_PageUp:
        m_month.stepMonths(control ? -12 : -1);
        break;
    case Qt::Key_PageDown:
        m_month.stepMonths(control ? 12 : 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pickSelected();
        return;
    case Qt::Key_Escape:
        // The calendar closes only with a picked day.
        event->accept();
        return;
    default:
        moved = false;
        break;
    }
    if (!moved) {
        QDialog::keyPressEvent(event);
        return;
    }
    drawMonth();
}

void frmCalendar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->setFocus(Qt::OtherFocusReason);
}
