/*
 * Shows each dialog request to a person as a modal window and turns what they do into a plain
 * result: an answer, an index, a file name or an accepted flag. Windows created here with new sit
 * behind a QPointer, because a parent destroyed during exec() takes its child window with it.
 * Where a result must be read afterwards, the pointer is checked first, and the window is then
 * deleted so none outlives its call. Font-and-colour and basic-colour choosing use windows
 * assembled here; the rest wrap MessageBox or Qt's stock dialogs.
 */
#include "core/QtDialogs.h"

#include "core/MessageBox.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MessageBoxAnswer QtDialogs::messageBox(QWidget* parent, const MessageBoxRequest& request)
{
    // A fresh window for every question, so nothing of the previous one
    // (grown frame, moved input field, focus) carries over. Held by a guarded
    // pointer: the owner may be destroyed while the window is open.
    QPointer<MessageBox> box = new MessageBox(parent);
    box->setRequest(request);
    box->exec();
    // Null means the box went with its parent during exec(); nothing can be read from it, so the
    // request's dismissed answer is returned.
    if (!box)
        return {dismissedAnswer(request), std::nullopt};
    // Read before the delete below destroys the window holding them.
    MessageBoxAnswer answer{box->answer(), box->input()};
    delete box;
    if (parent)
        parent->window()->update();
    return answer;
}

QMessageBox::StandardButton QtDialogs::notice(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    box->setDefaultButton(defaultButton);
    const int result = box->exec();
    delete box;
    return QMessageBox::StandardButton(result);
}

int QtDialogs::choose(QWidget* parent, const QString& title, const QString& text,
                      const QStringList& choices, int cancelIndex)
{
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < choices.size(); ++i)
        buttons << box->addButton(choices.at(i), i == cancelIndex ? QMessageBox::RejectRole
                                                                  : QMessageBox::AcceptRole);
    if (cancelIndex >= 0 && cancelIndex < buttons.size()) {
        box->setEscapeButton(buttons.at(cancelIndex));
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.at(cancelIndex)));
    }
    box->exec();
    // A deleted box yields -1, as does a click on no listed button; both fall back to cancelIndex.
    // Example: with choices Save/Discard/Cancel and cancelIndex 2, clicking Discard returns 1,
    // while Esc presses the escape button and returns 2.
    const int chosen = box ? int(buttons.indexOf(box->clickedButton())) : -1;
    delete box;
    return chosen < 0 ? cancelIndex : chosen;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

bool QtDialogs::chooseFont(QWidget* parent, QFont& font, const QString& title)
{
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, font, parent, title);
    if (accepted)
        font = chosen;
    return accepted;
}

bool QtDialogs::chooseColour(QWidget* parent, QColor& colour, const QString& title)
{
    const QColor chosen = QColorDialog::getColor(colour, parent, title);
    // Qt's colour dialog returns an invalid colour on cancel; the caller's colour is then kept.
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

bool QtDialogs::printerSetup(QWidget* parent, QPrinter& printer)
{
    // The dialog edits the caller's printer itself, so on true the chosen settings are already in
    // it.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return accepted;
}

namespace {

// Fills a square with the colour and outlines it in grey on its outermost pixels: for side 12 the
// rectangle runs from 0 to 11, so even White keeps a visible edge.
QIcon swatch(const QColor& colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(pixmap);
}

// The sixteen colours a font's effects offer.
const QList<QPair<QString, QColor>>& effectColours()
{
    static const QList<QPair<QString, QColor>> colours = {
        {QStringLiteral("Black"), QColor(0, 0, 0)},
        {QStringLiteral("Maroon"), QColor(128, 0, 0)},
        {QStringLiteral("Green"), QColor(0, 128, 0)},
        {QStringLiteral("Olive"), QColor(128, 128, 0)},
        {QStringLiteral("Navy"), QColor(0, 0, 128)},
        {QStringLiteral("Purple"), QColor(128, 0, 128)},
        {QStringLiteral("Teal"), QColor(0, 128, 128)},
        {QStringLiteral("Gray"), QColor(128, 128, 128)},
        {QStringLiteral("Silver"), QColor(192, 192, 192)},
        {QStringLiteral("Red"), QColor(255, 0, 0)},
        {QStringLiteral("Lime"), QColor(0, 255, 0)},
        {QStringLiteral("Yellow"), QColor(255, 255, 0)},
        {QStringLiteral("Blue"), QColor(0, 0, 255)},
        {QStringLiteral("Fuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("Aqua"), QColor(0, 255, 255)},
        {QStringLiteral("White"), QColor(255, 255, 255)},
    };
    return colours;
}

} // namespace

bool QtDialogs::chooseFontAndColour(QWidget* parent, FontChoice& choice, const QString& title)
{
    // Qt's font dialog has strike-through and underline but no colour; it is
    // embedded in a window of ours with the colour list under it.
    QPointer<QDialog> window = new QDialog(parent);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    auto* fonts = new QFontDialog(choice.font, window);
    // Plain widget flags make the font dialog a child the layout can hold, and the non-native
    // variant is needed for that; NoButtons leaves the OK/Cancel row below as the only buttons.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons |
                      QFontDialog::ScalableFonts);
    fonts->setCurrentFont(choice.font);
    layout->addWidget(fonts);

    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("C&olor:"), window);
    auto* colours = new QComboBox(window);
    colours->setObjectName(QStringLiteral("FontColour"));
    colourLabel->setBuddy(colours);
    for (const auto& [name, colour] : effectColours())
        colours->addItem(swatch(colour, 12), name, colour);
    // An invalid colour starts at Black. toRgb() is needed because QColor equality also compares
    // the colour spec, so without it an HSV colour equal to Red would not find the Red entry.
    const QColor start = choice.colour.isValid() ? choice.colour.toRgb() : QColor(Qt::black);
    int current = colours->findData(start);
    // A colour outside the sixteen gets a Custom entry so OK keeps it unchanged; rgb(10,20,30),
    // for example, becomes entry 16.
    if (current < 0) {
        colours->addItem(swatch(start, 12), QStringLiteral("Custom"), start);
        current = colours->count() - 1;
    }
    colours->setCurrentIndex(current);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colours, 1);
    layout->addLayout(colourRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    layout->addWidget(buttons);

    // window is checked after exec(): if it died with its parent, the dialog counts as cancelled,
    // and fonts and colours, its children, are only read while it still exists.
    const bool accepted = window->exec() == QDialog::Accepted && window;
    if (accepted) {
        choice.font = fonts->currentFont();
        choice.colour = colours->currentData().value<QColor>();
    }
    delete window;
    return accepted;
}

bool QtDialogs::chooseBasicColour(QWidget* parent, QColor& colour, const QString& title)
{
    // The 48 basic colours and nothing to define colours of one's own.
    QPointer<QDialog> window = new QDialog(parent);
    window->setWindowTitle(title.isEmpty() ? QStringLiteral("Color") : title);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("&Basic colors:"), window));
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto* group = new QButtonGroup(window);
    QColor chosen = colour.isValid() ? colour.toRgb() : QColor(Qt::black);
    constexpr int Columns = 8;
    constexpr int Rows = 6;
    // Button i sits at row i % 6 and column i / 6, so i = 13 lands in row 1, column 2, and each
    // column fills top to bottom.
    for (int i = 0; i < Columns * Rows; ++i) {
        // The standard colours run down the columns.
        const QColor basic = QColorDialog::standardColor(i);
        auto* button = new QToolButton(window);
        button->setObjectName(QStringLiteral("BasicColour%1").arg(i));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(swatch(basic, 18));
        button->setIconSize(QSize(18, 18));
        button->setToolTip(basic.name());
        // If no standard colour equals the start one, no button starts checked, and OK without a
        // click returns the start colour, black when it was invalid.
        button->setChecked(basic == chosen);
        group->addButton(button, i);
        grid->addWidget(button, i % Rows, i / Rows);
        // chosen is captured by reference; the connection ends with window, which is deleted
        // before chosen goes out of scope.
        QObject::connect(button, &QToolButton::clicked, window,
                         [&chosen, basic] { chosen = basic; });
    }
    group->setExclusive(true);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    layout->addWidget(buttons);

    const bool accepted = window->exec() == QDialog::Accepted && window;
    delete window;
    if (accepted)
        colour = chosen;
    return accepted;
}
