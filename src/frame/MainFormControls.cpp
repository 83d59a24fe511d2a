/*
 * Creates the main window's controls as children of the client widget, each at a fixed rectangle
 * in twips that twipsRect turns into pixels, and gives each the objectName other code finds it by.
 * The helpers in the anonymous namespace only create, name and place one widget and set a few
 * defaults for its type. build calls them section by section (contacts, notes, tasks, calendar)
 * and keeps the pointers in the struct's fields, with tool buttons also going into the images map
 * keyed by their Tool value. fitEmailKinds is a separate later step that widens the e-mail kind
 * box once its entries exist.
 */
#include "frame/MainFormControls.h"

#include "core/ImageButton.h"
#include "core/Pictures.h"
#include "core/ToolButtons.h"
#include "core/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A button is 360 twips square and the pitch is 375, so neighbouring buttons on a strip are 15
// twips apart.
constexpr int ButtonSide = 360;  // twips
constexpr int ButtonPitch = 375; // twips from one button's left to the next

// Every control built here goes through this template, so geometry is given in twips everywhere
// and converted in one place; the new widget belongs to parent through Qt's parent ownership.
template <typename W>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    // twipsRect turns the twips rectangle into pixels, so the stored geometry is already in pixels
    // by the time later code or the resize rules read it.
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int left, int top,
                 int width, int height)
{
    auto* box = make<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(QString::fromUtf8(caption));
    return box;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
              int height, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* result = make<QLabel>(parent, name, left, top, width, height);
    result->setText(QString::fromUtf8(text));
    result->setAlignment(alignment);
    return result;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* edit = make<QLineEdit>(parent, name, left, top, width, height);
    edit->setFrame(true);
    return edit;
}

// Used for the multi-line address and company boxes.
QPlainTextEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* edit = make<QPlainTextEdit>(parent, name, left, top, width, height);
    // Without this, Tab would insert a tab character in the box instead of moving focus to the
    // next control.
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return edit;
}

} // namespace

// Must run before any other code uses the fields, since every pointer stays null until this call
// sets it.
void MainFormControls::build(QWidget* client)
{
    // left is a copy that the loop advances by pitch, so each call starts its own row; for
    // example, three tools from 0 with pitch 375 go to 0, 375 and 750.
    auto addButtons = [this](QWidget* strip, const std::vector<Tool>& order, int left, int pitch) {
        for (Tool tool : order) {
            auto* button = new ImageButton(int(tool), strip);
            // Top 15 plus the 360 side gives 375, which leaves 15 twips above and below the button
            // inside a 390-high strip.
            button->setGeometry(twipsRect(left, 15, ButtonSide, ButtonSide));
            button->setToolTip(ToolButtons::tooltip(tool));
            button->setIcon(Pictures::toolButton(int(tool)));
            // The map key is the tool's value, so a tool built twice keeps only the button built
            // last.
            images.insert(int(tool), button);
            left += pitch;
        }
    };

    // Contacts
    contactsFrame = frame(client, "ContactsFrame", "Contacts", 30, 0, 10665, 2145);
    // A plain widget used as a strip that holds the company label, the company box and the
    // contacts buttons.
    picture1 = make<QWidget>(contactsFrame, "Picture1", 90, 210, 10500, 390);
    label(picture1, "lblCompany", "Company:", 0, 30, 780, 330);
    companyList = make<QComboBox>(picture1, "CompanyList", 795, 15, 2595, 345);
    addButtons(picture1, ToolButtons::contactsStrip(), 3540, ButtonPitch);
    // Exit is on its own at the far right: 10050 plus 360 ends at 10410, inside the strip's 10500
    // width.
    addButtons(picture1, {Tool::Exit}, 10050, ButtonPitch);

    contList = make<QListWidget>(contactsFrame, "ContList", 90, 660, 3400, 1425);
    txtCompany = textBox(contactsFrame, "txtCompany", 3990, 660, 2140, 495);
    businessAddress = textBox(contactsFrame, "BusinessAddress", 3990, 1200, 2140, 885);
    // The three buttons have the same parent and Qt radio buttons are auto-exclusive by default,
    // so exactly one address kind is chosen, starting with B.
    optBA = make<QRadioButton>(contactsFrame, "optBA", 3530, 1200, 420, 285);
    optHA = make<QRadioButton>(contactsFrame, "optHA", 3530, 1485, 420, 285);
    optOA = make<QRadioButton>(contactsFrame, "optOA", 3530, 1770, 420, 285);
    optBA->setText(QStringLiteral("B"));
    optHA->setText(QStringLiteral("H"));
    optOA->setText(QStringLiteral("O"));
    optBA->setChecked(true);

    txtJobTitle = lineEdit(contactsFrame, "txtJobTitle", 6720, 660, 3840, 315);
    homePhone = lineEdit(contactsFrame, "HomePhone", 6720, 1020, 1400, 315);
    cellPhone = lineEdit(contactsFrame, "CellPhone", 6720, 1380, 1400, 315);
    businessPhone = lineEdit(contactsFrame, "BusinessPhone", 8895, 1020, 1400, 315);
    businessTwo = lineEdit(contactsFrame, "BusinessTwo", 8895, 1380, 1400, 315);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    hpLbl = label(contactsFrame, "HPLbl", "Home:", 6150, 1020, 555, 315, right);
    mpLbl = label(contactsFrame, "MPLbl", "Car:", 6150, 1380, 555, 315, right);
    bpLbl = label(contactsFrame, "BPLbl", "Bus:", 8410, 1020, 470, 315, right);
    fpLbl = label(contactsFrame, "FPLBL", "Other:", 8355, 1380, 525, 315, right);
    // Pairs of left and top positions. Entries 0 and 1 are the right column beside the business
    // phones, and 2 and 3 sit after the home and car phones; the resize rules move the first pair
    // by the full width change and the second pair by half of it.
    const int dialPlaces[4][2] = {{10350, 1035}, {10350, 1395}, {8160, 1035}, {8160, 1395}};
    for (int i = 0; i < 4; ++i) {
        auto* dial = new QToolButton(contactsFrame);
        // The names cmdDial0 to cmdDial3 are the ones the resize rules look up.
        dial->setObjectName(QStringLiteral("cmdDial%1").arg(i));
        dial->setGeometry(twipsRect(dialPlaces[i][0], dialPlaces[i][1], 225, 300));
        dial->setIcon(Pictures::icon(QStringLiteral("Fax")));
        dial->setAutoRaise(true);
        dial->setToolTip(QStringLiteral("Dial"));
        // All four start disabled.
        dial->setEnabled(false);
        cmdDial[i] = dial;
    }
    cboEmail = make<QComboBox>(contactsFrame, "cboEmail", 6210, 1770, 920, 315);
    // Sized from its entries (fitEmailKinds), whenever they were added.
    cboEmail->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    eMailAddress = lineEdit(contactsFrame, "eMailAddress", 7155, 1770, 3405, 315);

    // Notes
    dbFrame = frame(client, "DBFrame", "Database of Notes", 30, 2190, 10665, 2445);
    noteListStrip = make<QWidget>(dbFrame, "ToolBar", 90, 220, 3920, 390);
    // The note strips use a pitch of 390 rather than ButtonPitch, which leaves a 30-twip gap
    // between buttons.
    addButtons(noteListStrip, ToolButtons::noteListStrip(), 0, 390);
    noteTextStrip = make<QWidget>(dbFrame, "Toolbar1", 4060, 220, 6495, 390);
    addButtons(noteTextStrip, ToolButtons::noteTextStrip(), 0, 390);
    entryList = make<QListWidget>(dbFrame, "EntryList", 90, 640, 3930, 1710);
    recordText = make<QTextEdit>(dbFrame, "RecordText", 4050, 630, 6540, 1740);
    // Notes are shown and edited as rich text.
    recordText->setAcceptRichText(true);

    // Tasks
    tasksFrame = frame(client, "TasksFrame", "Tasks", 30, 4665, 5085, 1980);
    toolBar3 = make<QWidget>(tasksFrame, "ToolBar3", 90, 220, 4890, 390);
    addButtons(toolBar3, ToolButtons::tasksStrip(), 0, ButtonPitch);
    // The buttons end at 2235; the label takes the start of the room the
    // status box had, as "Date:" does on the calendar strip, as wide as its
    // text needs in the font in use, and the box the rest up to 4860.
    lblTaskStatus = label(toolBar3, "lblTaskStatus", "Status:", 2295, 60, 540, 255);
    // The label is never narrower than its designed 540 twips, but it grows when its text needs
    // more room in the current font.
    lblTaskStatus->resize(qMax(lblTaskStatus->width(), lblTaskStatus->sizeHint().width()),
                          lblTaskStatus->height());
    taskStatus = make<QComboBox>(toolBar3, "TaskStatus", 2865, 15, 1995, 345);
    // QRect::right() is the last pixel inside the label, so +1 is the first pixel past it, plus a
    // 15-twip gap; if right() is 189 and the gap converts to 1 pixel, the box starts at 191.
    const int statusLeft = lblTaskStatus->geometry().right() + 1 + twipsToPixelsX(15);
    // The new width is measured from the box's old right edge, so the right edge stays where it
    // was designed and only the left edge moves.
    taskStatus->setGeometry(statusLeft, taskStatus->y(),
                            taskStatus->geometry().right() + 1 - statusLeft, taskStatus->height());
    taskEntryList = make<QListWidget>(tasksFrame, "TaskEntryList", 90, 660, 4890, 1230);

    // Calendar
    calFrame = frame(client, "CalFrame", "Calendar", 5130, 4665, 5565, 1980);
    picture6 = make<QWidget>(calFrame, "Picture6", 90, 220, 5400, 390);
    addButtons(picture6, ToolButtons::calendarStrip(), 0, ButtonPitch);
    lblCalDate = label(picture6, "lblCalDate", "Date:", 3300, 60, 450, 255);
    calDate = make<QComboBox>(picture6, "CalDate", 3780, 0, 1560, 345);
    // Editable, so a date can be typed as well as picked.
    calDate->setEditable(true);
    calDate->setToolTip(QStringLiteral("Dropdown Calendar For Date Selection"));
    calEntryList = make<QListWidget>(calFrame, "CalEntryList", 90, 660, 5400, 1230);
}

// Only widens the box, never narrows it: with a hint of 90 pixels and a width of 61, extra is 29,
// the box becomes 90 wide and the address box loses 29 pixels on its left. A second call does
// nothing unless longer entries were added.
void MainFormControls::fitEmailKinds()
{
    const int extra = cboEmail->sizeHint().width() - cboEmail->width();
    if (extra <= 0)
        return;
    cboEmail->resize(cboEmail->width() + extra, cboEmail->height());
    const QRect address = eMailAddress->geometry();
    // adjusted moves only the left edge, so the address box keeps its right edge and the row's
    // overall width is unchanged.
    eMailAddress->setGeometry(address.adjusted(extra, 0, 0, 0));
}
