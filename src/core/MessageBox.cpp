#include "core/MessageBox.h"

#include "core/AppInfo.h"
#include "core/Pictures.h"
#include "core/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The design, in twips. Places of the picture, the message and the input
// row are inside the frame.
constexpr int WindowWidth = 6690;
constexpr int WindowHeight = 1755;
constexpr int FrameLeft = 60;
constexpr int FrameTop = 420;
constexpr int FrameWidth = 6555;
constexpr int FrameHeight = 1305;
constexpr int ImageLeft = 150;
constexpr int ImageTop = 360;
constexpr int ImageSide = 615;
constexpr int MessageLeft = 960;
constexpr int MessageTop = 690;
constexpr int MessageWidth = 5235;
constexpr int InputLabelLeft = 930;
constexpr int InputLabelTop = 1530;
constexpr int InputLabelWidth = 2325;
constexpr int InputLabelHeight = 225;
constexpr int InputValueLeft = 3330;
constexpr int InputValueTop = 1500;
constexpr int InputValueWidth = 3105;
constexpr int InputValueHeight = 285;
constexpr int ButtonWidth = 945;
constexpr int ButtonHeight = 330;
constexpr int ButtonTop = 30;
// Yes and Cancel share the left place, No and OK the right one.
constexpr int ButtonLeft[4] = {4590, 5670, 4590, 5670};

// Room around a grown message and around the input row.
constexpr int FrameBelowLongMessage = 950;
constexpr int WindowBelowLongMessage = 1000;
constexpr int FrameAroundInput = 1300;
constexpr int WindowAroundInputFrame = 850;
constexpr int InputBelowMessage = 400;

// The places above are measured for text of 8.25 points; the message itself
// is a little larger.
constexpr qreal DesignPointSize = 8.25;
constexpr qreal MessagePointSize = 9.75;
// Space kept between the picture and an input label that needs more room.
constexpr int LabelAfterImage = 60;
const QColor HeadingColour(0x00, 0x00, 0x80);

QString optionText(MessageBox::Option option)
{
    switch (option) {
    case MessageBox::Yes:
        return QStringLiteral("Yes");
    case MessageBox::No:
        return QStringLiteral("No");
    case MessageBox::Cancel:
        return QStringLiteral("Cancel");
    case MessageBox::Ok:
        return QStringLiteral("OK");
    }
    return {};
}

QString& storedAnswer()
{
    static QString answer;
    return answer;
}

QString& storedInput()
{
    static QString input;
    return input;
}

} // namespace

MessageBox::MessageBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner),
      m_frame(new QGroupBox(this)), m_image(new QLabel(m_frame)), m_message(new QLabel(m_frame)),
      m_inputLabel(new QLabel(m_frame)), m_inputValue(new QLineEdit(m_frame)),
      m_answer(optionText(Cancel))
{
    setObjectName(QStringLiteral("MessageBox"));
    setModal(true);
    setWindowTitle(AppInfo::programTitle());
    setWindowIcon(owner ? owner->window()->windowIcon() : QApplication::windowIcon());
    // A fixed layout in twips only holds for the text size it was made for;
    // the desktop's usual text size would not fit the buttons and labels.
    QFont designFont = font();
    designFont.setPointSizeF(DesignPointSize);
    setFont(designFont);

    m_frame->setObjectName(QStringLiteral("MsgFrame"));
    // The heading is dark blue; the texts inside the frame keep the normal
    // colour rather than inheriting the frame's.
    const QColor textColour = palette().color(QPalette::WindowText);
    QPalette headingPalette = m_frame->palette();
    headingPalette.setColor(QPalette::WindowText, HeadingColour);
    m_frame->setPalette(headingPalette);
    QPalette textPalette;
    textPalette.setColor(QPalette::WindowText, textColour);

    m_image->setObjectName(QStringLiteral("MsgImage"));
    m_image->setScaledContents(true);

    m_message->setObjectName(QStringLiteral("ActualMessage"));
    m_message->setPalette(textPalette);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont messageFont = m_message->font();
    messageFont.setPointSizeF(MessagePointSize);
    m_message->setFont(messageFont);

    m_inputLabel->setObjectName(QStringLiteral("InputLabel"));
    m_inputLabel->setPalette(textPalette);
    m_inputLabel->setTextFormat(Qt::PlainText);
    m_inputLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_inputLabel->hide();

    m_inputValue->setObjectName(QStringLiteral("InputValue"));
    m_inputValue->hide();
    connect(m_inputValue, &QLineEdit::returnPressed, this, [this] { choose(Ok); });

    for (const Option option : {Yes, No, Cancel, Ok}) {
        auto* button = new QPushButton(optionText(option), this);
        button->setObjectName(QStringLiteral("Options%1").arg(int(option)));
        button->setProperty("index", int(option));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, option] { choose(option); });
        m_options[option] = button;
    }

    arrange();
}

void MessageBox::setRequest(const MessageBoxRequest& request)
{
    if (!m_answered)
        m_answer = dismissedAnswer(request);
    if (!request.picture.isEmpty())
        m_image->setPixmap(Pictures::pixmap(request.picture, QSize(px(ImageSide), py(ImageSide))));
    if (!request.heading.isEmpty())
        m_frame->setTitle(request.heading);
    if (!request.message.isEmpty()) {
        QString message = request.message;
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_message->setText(message);
    }
    if (request.yes)
        m_options[Yes]->show();
    if (request.no)
        m_options[No]->show();
    if (request.cancel)
        m_options[Cancel]->show();
    if (request.ok)
        m_options[Ok]->show();
    if (request.inputLabel) {
        m_inputLabel->setText(*request.inputLabel);
        m_inputLabel->show();
        m_inputValue->setText(request.inputText);
        m_inputValue->show();
    }
    arrange();
}

void MessageBox::setVisible(bool visible)
{
    // Size, place and focus are settled before the window appears, so it
    // never shows at its design size first and then jumps.
    if (visible && !isVisible()) {
        arrange();
        placeOnOwner();
        takeInitialFocus();
    }
    QDialog::setVisible(visible);
}

bool MessageBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        setWindowTitle(AppInfo::programTitle());
    return QDialog::event(event);
}

int MessageBox::px(int twips) const
{
    return twipsToPixelsX(twips, m_owner ? m_owner : this);
}

int MessageBox::py(int twips) const
{
    return twipsToPixelsY(twips, m_owner ? m_owner : this);
}

void MessageBox::arrange()
{
    const QWidget* reference = m_owner ? m_owner : this;

    const int messageWidth = px(MessageWidth);
    int messageHeight = m_message->heightForWidth(messageWidth);
    if (messageHeight < 0)
        messageHeight = m_message->sizeHint().height();
    m_message->setGeometry(px(MessageLeft), py(MessageTop), messageWidth, messageHeight);
    const int messageTwips = pixelsToTwipsY(messageHeight, reference);

    int frameHeight = FrameHeight;
    int windowHeight = WindowHeight;
    if (messageTwips > frameHeight / 2) {
        frameHeight = messageTwips + FrameBelowLongMessage;
        windowHeight = frameHeight + WindowBelowLongMessage;
    }

    int inputValueTop = InputValueTop;
    int inputLabelTop = InputLabelTop;
    if (!m_inputLabel->isHidden()) {
        frameHeight = messageTwips + FrameAroundInput + InputValueHeight;
        windowHeight = frameHeight + WindowAroundInputFrame;
        // The row moves under the message; the label keeps its small offset
        // to the field so both texts stay on one line.
        inputValueTop = MessageTop + messageTwips + InputBelowMessage;
        inputLabelTop = inputValueTop + (InputLabelTop - InputValueTop);
    }

    m_image->setGeometry(px(ImageLeft), py(ImageTop), px(ImageSide), py(ImageSide));
    // The label is right-aligned against the field. A text longer than the
    // designed width grows it to the left rather than losing its beginning:
    // as far as the frame's margin once the row is below the picture, else
    // up to the picture.
    const int labelRight = px(InputLabelLeft) + px(InputLabelWidth);
    const int labelLimit = inputLabelTop >= ImageTop + ImageSide
                               ? px(ImageLeft)
                               : px(ImageLeft + ImageSide + LabelAfterImage);
    const int labelWidth =
        qBound(px(InputLabelWidth), m_inputLabel->sizeHint().width(), labelRight - labelLimit);
    m_inputLabel->setGeometry(labelRight - labelWidth, py(inputLabelTop), labelWidth,
                              py(InputLabelHeight));
    m_inputValue->setGeometry(px(InputValueLeft), py(inputValueTop), px(InputValueWidth),
                              py(InputValueHeight));
    for (const Option option : {Yes, No, Cancel, Ok}) {
        m_options[option]->setGeometry(px(ButtonLeft[option]), py(ButtonTop), px(ButtonWidth),
                                       py(ButtonHeight));
    }
    m_frame->setGeometry(px(FrameLeft), py(FrameTop), px(FrameWidth), py(frameHeight));
    setFixedSize(px(WindowWidth), py(windowHeight));
}

void MessageBox::placeOnOwner()
{
    const QWidget* ownerWindow = m_owner ? m_owner->window() : nullptr;
    QScreen* screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = ownerWindow && ownerWindow->isVisible()
                              ? ownerWindow->frameGeometry().center()
                              : available.center();
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(centre);
    // Keep the whole box on the screen even when the owner is partly off it.
    if (available.isValid()) {
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
    }
    move(placed.topLeft());
}

void MessageBox::takeInitialFocus()
{
    if (!m_options[Yes]->isHidden())
        m_options[Yes]->setFocus();
    // An empty field is there to be typed into: it takes the caret, and Enter
    // anywhere means OK.
    if (!m_inputValue->isHidden() && m_inputValue->text().isEmpty()) {
        m_inputValue->setFocus();
        m_options[Ok]->setDefault(true);
    }
}

void MessageBox::choose(Option which)
{
    // Enter in the field both answers OK and travels on to the dialog; the
    // first answer stands.
    if (m_answered)
        return;
    m_answered = true;
    m_answer = optionText(which);
    if (!m_inputValue->isHidden())
        m_input = m_inputValue->text();
    accept();
}

void ShowMessageBox(bool yes, bool no, bool cancel, bool ok, const QString& picture,
                    const QString& heading, const QString& message,
                    const std::optional<QString>& inputLabel, const QString& inputText)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    const MessageBoxRequest request{yes,     no,      cancel,     ok,       picture,
                                    heading, message, inputLabel, inputText};
    // A box closed without a button must not leave the previous answer for
    // the caller to read.
    storedAnswer() = dismissedAnswer(request);

    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    const MessageBoxAnswer result = Dialogs::instance().messageBox(owner, request);
    storedAnswer() = result.answer;
    if (result.input)
        storedInput() = *result.input;
}

namespace MessageBoxResult {

QString answer()
{
    return storedAnswer();
}

QString input()
{
    return storedInput();
}

} // namespace MessageBoxResult
