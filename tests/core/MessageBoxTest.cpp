/*
 * Drives the real modal message box through ShowMessageBox and checks what it shows and what it
 * records. ShowMessageBox blocks until the box is answered, so each test first arms whenShown. Its
 * timer fires inside the box's event loop, takes a snapshot of the widgets into a Seen through
 * look, and then answers with a click, a key or a close. After the call returns, the test compares
 * the snapshot with the design geometry, given in twips, and reads the stored answer and input
 * from MessageBoxResult. The checks find child widgets by object name, such as MsgFrame,
 * ActualMessage, InputValue and the Options0 to Options3 buttons.
 */
#include "core/MessageBox.h"

#include "core/Twips.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// What the person saw while the box was up.
struct Seen
{
    // Only look sets this, so a default Seen still reads false when the box never appeared.
    bool shown = false;
    QString title;
    Qt::WindowFlags flags;
    QString heading;
    // window is the box's own geometry; the rectangles below are relative to each widget's parent,
    // which the fit test reads as the box and the frame.
    QRect window;
    QRect frame;
    QRect message;
    QRect inputLabel;
    // Width that the label's size hint asks for, so the fit test can tell whether the label text
    // is cut short.
    int inputLabelNeeds = 0;
    QRect image;
    QRect inputValue;
    bool inputShown = false;
    // QMap keeps keys sorted, so keys() lists Options0 to Options3 in name order, and the tests
    // compare that with the left-to-right order.
    QMap<QString, QRect> visibleButtons; // objectName -> geometry
    // Object name of the focused widget, left empty when nothing has focus.
    QString focus;
    bool okIsDefault = false;
    bool pictureShown = false;
    // True when any override cursor is still set while the box is up.
    bool busyCursor = false;
};

// Copies what the open box shows into a Seen; each child it looks up by object name must exist in
// the box.
Seen look(MessageBox* box)
{
    Seen seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.flags = box->windowFlags();
    const auto* frame = box->findChild<QGroupBox*>(QStringLiteral("MsgFrame"));
    seen.heading = frame->title();
    seen.window = box->geometry();
    seen.frame = frame->geometry();
    seen.message = box->findChild<QLabel*>(QStringLiteral("ActualMessage"))->geometry();
    const auto* inputLabel = box->findChild<QLabel*>(QStringLiteral("InputLabel"));
    seen.inputLabel = inputLabel->geometry();
    seen.inputLabelNeeds = inputLabel->sizeHint().width();
    seen.image = box->findChild<QLabel*>(QStringLiteral("MsgImage"))->geometry();
    const auto* input = box->findChild<QLineEdit*>(QStringLiteral("InputValue"));
    seen.inputValue = input->geometry();
    seen.inputShown = input->isVisible();
    // Hidden buttons are left out, so the map holds just the buttons a person could press.
    for (const QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->isVisible())
            seen.visibleButtons.insert(button->objectName(), button->geometry());
    }
    if (QApplication::focusWidget())
        seen.focus = QApplication::focusWidget()->objectName();
    seen.okIsDefault = box->option(MessageBox::Ok)->isDefault();
    const QPixmap picture =
        box->findChild<QLabel*>(QStringLiteral("MsgImage"))->pixmap(Qt::ReturnByValue);
    // ReturnByValue gives a null pixmap when the label holds no picture, which is what
    // pictureShown reads.
    seen.pictureShown = !picture.isNull();
    seen.busyCursor = QApplication::overrideCursor() != nullptr;
    return seen;
}

// Waits (inside the box's own event loop) for the message box to be shown
// and active, records what it shows, then lets `act` answer it. A box that
// never appears is left alone; one that appears is always closed, so a
// failing test cannot hang.
void whenShown(Seen& seen, std::function<void(MessageBox*)> act)
{
    // The timer and clock live on the heap because the lambda outlives this call: the timer must
    // be running before ShowMessageBox blocks, and it fires from inside the box's event loop.
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // seen is captured by reference and act by value, so the caller's Seen must stay alive until
    // the timer has fired.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, &seen, act] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        // Ready means the modal box is visible and is also the active window, so keys and focus
        // reach it.
        const bool ready = box && box->isVisible() && QApplication::activeWindow() == box;
        // Polls every 5 ms and stops waiting after 5000 ms; past that point a box that exists is
        // still recorded and answered, even if it is not active yet.
        if (!ready && clock->elapsed() < 5000)
            return;
        poll->stop();
        // deleteLater, not delete, because this code is running inside the timer's own timeout
        // slot.
        poll->deleteLater();
        delete clock;
        if (!box)
            return;
        seen = look(box);
        act(box);
        // If act left the box open, reject closes it so ShowMessageBox can return.
        if (box->isVisible())
            box->reject();
    });
    poll->start(5);
}

void click(MessageBox* box, MessageBox::Option option)
{
    // Presses the button with a real mouse click, so the box gets the same events a person's click
    // would send.
    QTest::mouseClick(box->option(option), Qt::LeftButton);
}

void typeIntoFocus(const QString& text, Qt::Key finish)
{
    // Types into whatever holds focus, so the text only lands in the input field when the box has
    // put the focus there.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, finish);
}

// The design places: Yes and Cancel on the left, No and OK on the right,
// along the top above the frame.
QRect leftButton()
{
    // At 96 dpi, where a pixel is 15 twips, this is 306, 2, 63 by 22 pixels.
    return twipsRect(4590, 30, 945, 330);
}

QRect rightButton()
{
    // The same size as leftButton, 1080 twips further right, which is 72 pixels at 96 dpi.
    return twipsRect(5670, 30, 945, 330);
}

} // namespace

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFocusAndDefault_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("no");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("withInput");
        QTest::addColumn<QString>("inputText");
        QTest::addColumn<QStringList>("buttons"); // visible, left to right
        QTest::addColumn<QString>("focus");       // empty: not checked
        QTest::addColumn<bool>("okDefault");      // Enter means OK

        // Each row gives the buttons offered, whether an input field appears and its starting
        // text, then the expected visible buttons, the focused widget and whether OK is the
        // default.
        QTest::newRow("OK alone") << false << false << false << true << false << QString()
                                  << QStringList{"Options3"} << "Options3" << true;
        QTest::newRow("Yes and No") << true << true << false << false << false << QString()
                                    << QStringList{"Options0", "Options1"} << "Options0" << false;
        // Focus is not checked for Cancel and OK without an input field.
        QTest::newRow("Cancel and OK") << false << false << true << true << false << QString()
                                       << QStringList{"Options2", "Options3"} << QString() << false;
        QTest::newRow("empty input, Cancel and OK")
            << false << false << true << true << true << QString()
            << QStringList{"Options2", "Options3"} << "InputValue" << true;
        // An empty input field takes the focus and makes OK the default, even when only Yes and No
        // are offered.
        QTest::newRow("empty input beats Yes")
            << true << true << false << false << true << QString()
            << QStringList{"Options0", "Options1"} << "InputValue" << true;
        // With text already in the field, focus stays on Yes and OK is not the default.
        QTest::newRow("input \"1\" leaves the focus on Yes")
            << true << true << false << false << true << QStringLiteral("1")
            << QStringList{"Options0", "Options1"} << "Options0" << false;
    }

    void buttonsFocusAndDefault()
    {
        QFETCH(bool, yes);
        QFETCH(bool, no);
        QFETCH(bool, cancel);
        QFETCH(bool, ok);
        QFETCH(bool, withInput);
        QFETCH(QString, inputText);
        QFETCH(QStringList, buttons);
        QFETCH(QString, focus);
        QFETCH(bool, okDefault);

        Seen seen;
        // Esc answers every row; only the snapshot taken before it matters here.
        whenShown(seen, [](MessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        ShowMessageBox(yes, no, cancel, ok, QStringLiteral("Printer"), QStringLiteral("Printing "),
                       QStringLiteral("Do you want to print now?"),
                       withInput
                           ? std::optional<QString>(QStringLiteral("Number Of Copies Desired:"))
                           : std::nullopt,
                       inputText);

        QVERIFY(seen.shown);
        QCOMPARE(seen.visibleButtons.keys(), buttons);
        // The last visible button always sits in the right slot, so OK alone lands where OK sits
        // beside Cancel.
        QCOMPARE(seen.visibleButtons.value(buttons.last()), rightButton());
        // With two buttons the first takes the left slot: Yes beside No, Cancel beside OK.
        if (buttons.size() == 2)
            QCOMPARE(seen.visibleButtons.value(buttons.first()), leftButton());
        if (!focus.isEmpty())
            QCOMPARE(seen.focus, focus);
        QCOMPARE(seen.okIsDefault, okDefault);
        QCOMPARE(seen.inputShown, withInput);
    }

    void answerIsTheButtonPressed_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes") << int(MessageBox::Yes) << "Yes";
        QTest::newRow("No") << int(MessageBox::No) << "No";
        QTest::newRow("Cancel") << int(MessageBox::Cancel) << "Cancel";
        QTest::newRow("OK") << int(MessageBox::Ok) << "OK";
    }

    void answerIsTheButtonPressed()
    {
        QFETCH(int, option);
        QFETCH(QString, answer);
        // Each row offers only the button it clicks, so the answer can only come from that button.
        const auto which = MessageBox::Option(option);

        Seen seen;
        whenShown(seen, [which](MessageBox* box) { click(box, which); });
        ShowMessageBox(which == MessageBox::Yes, which == MessageBox::No,
                       which == MessageBox::Cancel, which == MessageBox::Ok);

        QVERIFY(seen.shown);
        // answer() holds the label of the pressed button, with OK spelled in capitals.
        QCOMPARE(MessageBoxResult::answer(), answer);
        // Each question gets a window of its own, gone once answered.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().cbegin(),
                                 QApplication::topLevelWidgets().cend(),
                                 [](QWidget* w) { return qobject_cast<MessageBox*>(w); }));
    }

    void showsHeadingPictureAndProgramTitle()
    {
        // Two override cursors are pushed; the box must clear both, since each set needs its own
        // restore to empty the stack.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        Seen seen;
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Ok); });
        ShowMessageBox(false, false, false, true, QStringLiteral("HandShake"),
                       QStringLiteral("User Settings"),
                       QStringLiteral("Your latest settings have been saved."));

        QVERIFY(seen.shown);
        // The window title is a fixed program title, not the picture key or heading passed in.
        QCOMPARE(seen.title, QStringLiteral("Kestrova v1.8"));
        QCOMPARE(seen.heading, QStringLiteral("User Settings"));
        QVERIFY(seen.pictureShown);
        QVERIFY(!seen.busyCursor);
        QVERIFY(!QApplication::overrideCursor());
        // The title bar must offer no close, minimise or maximise button.
        QVERIFY(!seen.flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!seen.flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
        // At 96 dpi that is 446 by 117 pixels.
        QCOMPARE(seen.window.size(), twipsSize(6690, 1755)); // the design size

        // look overwrites the whole Seen, so pictureShown below comes from the second box alone.
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Ok); });
        // With no picture key passed, the image label must stay empty.
        ShowMessageBox(false, false, false, true);
        QVERIFY(!seen.pictureShown);
    }

    void messageAlwaysFitsInFrameAndWindow_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withInput");
        QTest::addColumn<bool>("grows");

        // Each row gives a message, whether an input field is shown, and whether the frame and
        // window must grow past their design heights.
        const QString line = QStringLiteral("A line of the message.");
        auto lines = [&line](int count) {
            QStringList all;
            for (int i = 0; i < count; ++i)
                all << line;
            // Lines are joined with newlines, so a count of n gives n rows of text with no
            // wrapping needed.
            return all.join('\n');
        };
        // One long sentence repeated four times, so its height comes from word wrap rather than
        // from line breaks.
        const QString paragraph =
            QStringLiteral("To ensure proper data integrity, changes to the Company field must "
                           "be handled directly within Outlook. ")
                .repeated(4);

        // One or two lines fit the design height; five or more lines, the wrapped paragraph, or
        // any input field make the box grow.
        QTest::newRow("one line") << lines(1) << false << false;
        QTest::newRow("two lines") << lines(2) << false << false;
        QTest::newRow("five lines") << lines(5) << false << true;
        QTest::newRow("twelve lines") << lines(12) << false << true;
        QTest::newRow("long paragraph, word-wrapped") << paragraph << false << true;
        QTest::newRow("one line and input") << lines(1) << true << true;
        QTest::newRow("five lines and input") << lines(5) << true << true;
    }

    void messageAlwaysFitsInFrameAndWindow()
    {
        QFETCH(QString, message);
        QFETCH(bool, withInput);
        QFETCH(bool, grows);

        Seen seen;
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Ok); });
        ShowMessageBox(
            false, false, false, true, QStringLiteral("Lumaret"), QStringLiteral("Heading"),
            message,
            withInput ? std::optional<QString>(QStringLiteral("Task View Horizon Value (days): "))
                      : std::nullopt);
        QVERIFY(seen.shown);

        // A word-wrapped label in a 9.75 point font gives the height the text needs at the width
        // the message label actually got, and the shown label must be at least that tall.
        QLabel probe;
        QFont font = probe.font();
        font.setPointSizeF(9.75);
        probe.setFont(font);
        probe.setWordWrap(true);
        probe.setText(message);
        QVERIFY(seen.message.height() >= probe.heightForWidth(seen.message.width()));

        // Child geometry is relative to the parent, so the contents are checked against a
        // frame-sized rectangle at the origin, and the frame against a window-sized one.
        const QRect frameInside(QPoint(0, 0), seen.frame.size());
        QVERIFY(frameInside.contains(seen.message));
        QVERIFY(QRect(QPoint(0, 0), seen.window.size()).contains(seen.frame));
        const QSize designFrame = twipsSize(6555, 1305);
        const QSize designWindow = twipsSize(6690, 1755);
        // Both heights must exceed the design exactly when the row says grows, while both widths
        // keep their design values.
        QCOMPARE(seen.frame.height() > designFrame.height() &&
                     seen.window.height() > designWindow.height(),
                 grows);
        QCOMPARE(seen.frame.width(), designFrame.width());
        QCOMPARE(seen.window.width(), designWindow.width());
        if (withInput) {
            // The input row sits 400 twips under the message's last line.
            const int gap = seen.inputValue.top() - (seen.message.bottom() + 1);
            // bottom() is top + height - 1, hence the +1 above; 400 twips is about 26.7 pixels at
            // 96 dpi, so one pixel either way is allowed for rounding.
            QVERIFY2(qAbs(gap - twipsToPixelsY(400)) <= 1, qPrintable(QString::number(gap)));
            QVERIFY(frameInside.contains(seen.inputValue));
            QVERIFY(frameInside.contains(seen.inputLabel));
            // The whole label shows, between the picture and the field.
            QVERIFY(seen.inputLabel.width() >= seen.inputLabelNeeds);
            QVERIFY(!seen.inputLabel.intersects(seen.image));
            QVERIFY(seen.inputLabel.right() < seen.inputValue.left());
        }
    }

    void enterInAnEmptyInputAnswersOkWithTheText_data()
    {
        QTest::addColumn<bool>("yesAndNo");
        QTest::newRow("Cancel and OK") << false;
        QTest::newRow("Yes and No") << true;
    }

    void enterInAnEmptyInputAnswersOkWithTheText()
    {
        QFETCH(bool, yesAndNo);
        Seen seen;
        // Both rows start with an empty field, so the focus is expected there and the typed text
        // goes into it.
        whenShown(seen,
                  [](MessageBox*) { typeIntoFocus(QStringLiteral("typed text"), Qt::Key_Return); });
        ShowMessageBox(yesAndNo, yesAndNo, !yesAndNo, !yesAndNo, QStringLiteral("Note"),
                       QStringLiteral("New Note"), QStringLiteral("Name of the new note?"),
                       QStringLiteral("Note Name:"), QString());

        QCOMPARE(seen.focus, QStringLiteral("InputValue"));
        // Return answers OK even in the Yes and No row, where no OK button is shown.
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("OK"));
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("typed text"));
    }

    // Esc and the close box are no consent: a Yes/No question reads No,
    // anything offering Cancel reads Cancel, and the previous question's
    // answer and input never show through.
    void closingWithoutAButtonAnswersTheSafeChoice_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes/No, Esc") << true << false << "No";
        QTest::newRow("Yes/No, close box") << false << false << "No";
        QTest::newRow("Yes/No/Cancel, Esc") << true << true << "Cancel";
        QTest::newRow("Yes/No/Cancel, close box") << false << true << "Cancel";
    }

    void closingWithoutAButtonAnswersTheSafeChoice()
    {
        QFETCH(bool, byEscape);
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        Seen seen;
        // The first question stores Yes and the input 2, so the later checks can tell whether the
        // dismissal overwrote them.
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Yes); });
        ShowMessageBox(true, true, false, false, QStringLiteral("Printer"), QString(),
                       QStringLiteral("Print?"), QStringLiteral("Copies:"), QStringLiteral("2"));
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("Yes"));
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("2"));

        // Reset so that seen.shown proves the second box appeared.
        seen = Seen();
        whenShown(seen, [byEscape](MessageBox* box) {
            // Typing 7 changes the field, so finding 2 afterwards shows that the dismissal did not
            // store the field.
            QTest::keyClicks(box->findChild<QLineEdit*>(QStringLiteral("InputValue")), "7");
            if (byEscape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                box->close();
            // On failure, QVERIFY here returns only from the lambda, but it still records the
            // failure for the test.
            QVERIFY(!box->isVisible());
        });
        ShowMessageBox(true, true, cancel, false, QStringLiteral("Printer"), QString(),
                       QStringLiteral("Print again?"), QStringLiteral("Copies:"),
                       QStringLiteral("1"));
        QVERIFY(seen.shown);
        // The answer is replaced by No or Cancel, while the input keeps the 2 from the first
        // question.
        QCOMPARE(MessageBoxResult::answer(), answer);
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("2"));
    }

    void inputIsUntouchedWithoutAnInputField()
    {
        Seen seen;
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Ok); });
        // Clicking OK with an input field stores the field's text, here kept.
        ShowMessageBox(false, false, true, true, QString(), QString(), QStringLiteral("Name?"),
                       QStringLiteral("Name:"), QStringLiteral("kept"));
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("kept"));

        // The second question has no field; answering it replaces the answer but must leave the
        // stored input alone.
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::No); });
        ShowMessageBox(true, true, false, false, QString(), QString(), QStringLiteral("Sure?"));
        QVERIFY(seen.shown);
        QVERIFY(!seen.inputShown);
        QCOMPARE(MessageBoxResult::answer(), QStringLiteral("No"));
        QCOMPARE(MessageBoxResult::input(), QStringLiteral("kept"));
    }

    void centredOnTheActiveWindow()
    {
        QWidget owner;
        // A visible, active owner window gives the box something to centre on.
        owner.setGeometry(120, 90, 500, 400);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));

        Seen seen;
        whenShown(seen, [](MessageBox* box) { click(box, MessageBox::Ok); });
        ShowMessageBox(false, false, false, true, QString(), QString(), QStringLiteral("Hello"));
        QVERIFY(seen.shown);
        // The box is centred before it appears, when the size of the window
        // manager's frame around it is not yet known: allow for that frame.
        const QPoint offset = seen.window.center() - owner.frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }
};

KESTROVA_TEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
