/*
 * Implements the envelope window. build creates and connects the widgets; load then fills them
 * from the settings and the contact, so build must run first. The slots refill the text boxes as
 * the person picks options. The two boxes are what gets printed: envelope() reads their text and
 * fonts, so hand edits reach the page. printEnvelope checks the size and the bar code, asks for a
 * destination, prints and records the PDF name. Only chooseFont writes settings back.
 */
#include "correspondence/EnvelopeWindow.h"

#include "core/BusyPointer.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "correspondence/CorrespondenceLogging.h"
#include "platform/printing/EnvelopePaper.h"
#include "platform/printing/PrintDestination.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The picture and heading of every message box this window shows.
const QString Picture = QStringLiteral("Printer");
const QString Heading = QStringLiteral("Printing Envelopes");

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPlainTextEdit* addressBox(const char* name, QWidget* parent)
{
    // Without wrapping, each address line stays one line as typed. The vertical bar is always
    // shown. Tab moves the focus instead of inserting a tab character.
    auto* box = named(new QPlainTextEdit(parent), name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setTabChangesFocus(true);
    box->setMinimumSize(260, 110);
    return box;
}

} // namespace

frmPrintEnv::frmPrintEnv(const ContactValues& contact, EnvelopeAddress::Kind kind, QWidget* parent)
    : QDialog(parent), m_contact(contact), m_kind(kind)
{
    setObjectName(QStringLiteral("frmPrintEnv"));
    setWindowTitle(QStringLiteral("Printing Envelopes"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    // The icon comes from the parent's top-level window, which need not be the parent itself.
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    build();
    // load uses the widgets that build creates, so the two calls must stay in this order.
    load();
}

frmPrintEnv::~frmPrintEnv() = default;

void frmPrintEnv::build()
{
    // Return address, left.
    auto* returnFrame = new QGroupBox(this);
    auto* returnLabel = new QLabel(QStringLiteral("Return Address"), returnFrame);
    m_txtReturnAddr = addressBox("txtReturnAddr", returnFrame);
    m_returnGroup = new QButtonGroup(this);
    // The order of the captions is the option index (primary, secondary, user's address, none) and
    // matches the EnvelopeAddress constants 0 to 3.
    const QString captions[4] = {
        QStringLiteral("Kestrova Primary"), QStringLiteral("Kestrova Secondary"),
        QStringLiteral("User's Address from Word"), QStringLiteral("No Return Address")};
    auto* options = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(captions[i], returnFrame);
        option->setObjectName(QStringLiteral("optReturn") + QString::number(i));
        option->setProperty("index", i);
        m_optReturn[size_t(i)] = option;
        // The button id is the option index, which idToggled later passes to chooseReturn.
        m_returnGroup->addButton(option, i);
        // Two columns: options 0 and 1 on the first row, 2 and 3 on the second.
        options->addWidget(option, i / 2, i % 2);
    }
    m_cmdRtnFont = named(new QPushButton(QStringLiteral("Set Font"), returnFrame), "cmdRtnFont");
    auto* returnLayout = new QVBoxLayout(returnFrame);
    returnLayout->addWidget(returnLabel);
    returnLayout->addWidget(m_txtReturnAddr);
    returnLayout->addLayout(options);
    returnLayout->addWidget(m_cmdRtnFont, 0, Qt::AlignLeft);

    // Delivery address, right.
    auto* mailFrame = new QGroupBox(this);
    auto* mailLabel = new QLabel(QStringLiteral("Mail To Address"), mailFrame);
    m_txtMailToAddr = addressBox("txtMailToAddr", mailFrame);
    auto* kindLabel = new QLabel(QStringLiteral("Address"), mailFrame);
    m_cboMailAddress = named(new QComboBox(mailFrame), "cboMailAddress");
    // The items follow the order of Kind, so a combo index converts straight to a Kind value.
    m_cboMailAddress->addItems(EnvelopeAddress::kindNames());
    kindLabel->setBuddy(m_cboMailAddress);
    m_cmdMailFont = named(new QPushButton(QStringLiteral("Set Font"), mailFrame), "cmdMailFont");
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_cboMailAddress);
    kindRow->addStretch();
    kindRow->addWidget(m_cmdMailFont);
    auto* mailLayout = new QVBoxLayout(mailFrame);
    mailLayout->addWidget(mailLabel);
    mailLayout->addWidget(m_txtMailToAddr);
    mailLayout->addLayout(kindRow);

    // What goes on it, the size, and the buttons.
    m_chkIncludeName =
        named(new QCheckBox(QStringLiteral("Include Contact's Full Name on envelope."), this),
              "chkIncludeName");
    m_chkJobTitle =
        named(new QCheckBox(QStringLiteral("Include Contact's Job Title on envelope."), this),
              "chkJobTitle");
    m_chkBarCode = named(new QCheckBox(QStringLiteral("Print POSTNET Bar Code on Envelope."), this),
                         "chkBarCode");
    auto* sizeLabel = new QLabel(QStringLiteral("Envelope Size"), this);
    m_envelSizeList = named(new QComboBox(this), "EnvelSizeList");
    // Editable, so a size name can be typed. NoInsert keeps typed text out of the list, and
    // printEnvelope refuses any name that pageSizeOf does not know.
    m_envelSizeList->setEditable(true);
    m_envelSizeList->setInsertPolicy(QComboBox::NoInsert);
    m_envelSizeList->addItems(envelopes::sizeNames());
    sizeLabel->setBuddy(m_envelSizeList);
    m_chosenSize = named(new QLabel(this), "ChosenSize");
    // Reserves room for a dimension text this long, so the fixed-size window does not resize when
    // such a text is shown.
    m_chosenSize->setMinimumWidth(
        m_chosenSize->fontMetrics().horizontalAdvance(QStringLiteral("(4 1/2 x 10 3/8 in)  ")));
    m_cmdPrintEnv = named(new QPushButton(QStringLiteral("Print"), this), "cmdPrintEnv");
    m_cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    // Neither button becomes the default, so pressing Enter does not print or close.
    m_cmdPrintEnv->setAutoDefault(false);
    m_cmdClose->setAutoDefault(false);

    auto* checks = new QVBoxLayout;
    checks->addWidget(m_chkIncludeName);
    checks->addWidget(m_chkJobTitle);
    checks->addWidget(m_chkBarCode);
    auto* size = new QGridLayout;
    size->addWidget(sizeLabel, 0, 0, 1, 2);
    size->addWidget(m_envelSizeList, 1, 0);
    size->addWidget(m_chosenSize, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdPrintEnv);
    buttons->addWidget(m_cmdClose);
    size->addLayout(buttons, 2, 0, 1, 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(returnFrame, 0, 0);
    layout->addWidget(mailFrame, 0, 1);
    layout->addLayout(checks, 1, 0);
    layout->addLayout(size, 1, 1);
    // The window takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only the button being turned on fills the return box, so each change sets the text once. The
    // setChecked call in load also comes here, which is how the return box gets its first text.
    connect(m_returnGroup, &QButtonGroup::idToggled, this, [this](int option, bool on) {
        if (on)
            chooseReturn(option);
    });
    // Clicks only: loading ticks the boxes without building twice.
    connect(m_chkIncludeName, &QCheckBox::clicked, this, [this] { rebuildDelivery(true); });
    connect(m_chkJobTitle, &QCheckBox::clicked, this, [this] { rebuildDelivery(true); });
    // activated fires on the person's picks only, so the setCurrentIndex call in load does not
    // reach chooseKind.
    connect(m_cboMailAddress, qOverload<int>(&QComboBox::activated), this,
            &frmPrintEnv::chooseKind);
    connect(m_envelSizeList, qOverload<int>(&QComboBox::activated), this, &frmPrintEnv::chooseSize);
    connect(m_cmdRtnFont, &QPushButton::clicked, this,
            [this] { chooseFont(m_txtReturnAddr, EnvelopeSettings::Block::Return); });
    connect(m_cmdMailFont, &QPushButton::clicked, this,
            [this] { chooseFont(m_txtMailToAddr, EnvelopeSettings::Block::Delivery); });
    connect(m_cmdPrintEnv, &QPushButton::clicked, this, &frmPrintEnv::printEnvelope);
    // Closing accepts the window; nothing is saved on the way out.
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmPrintEnv::load()
{
    // Without an address of the person's own the option has nothing to give.
    const bool haveUserAddress = !EnvelopeAddress::userAddress().trimmed().isEmpty();
    // A disabled user option cannot be restored from the settings either.
    m_optReturn[size_t(EnvelopeAddress::UserAddress)]->setEnabled(haveUserAddress);
    const int option = EnvelopeSettings::returnOption();
    // An option of -1, or a stored option whose button is disabled, leaves every button unchecked
    // and the return box empty.
    if (option >= 0 && m_optReturn[size_t(option)]->isEnabled())
        m_optReturn[size_t(option)]->setChecked(true);

    const QString size = EnvelopeSettings::sizeName();
    // An unknown stored name gives index -1, so no item is selected. setEditText still shows the
    // name, so printing can report it.
    m_envelSizeList->setCurrentIndex(int(envelopes::sizeNames().indexOf(size)));
    m_envelSizeList->setEditText(size);
    const QString dimensions = envelopes::dimensionsOf(size);
    // For an unknown size the dimension label keeps its text, which is empty at first.
    if (!dimensions.isEmpty())
        m_chosenSize->setText(dimensions);

    m_chkIncludeName->setChecked(EnvelopeSettings::includeName());
    m_chkJobTitle->setChecked(EnvelopeSettings::includeTitle());
    m_chkBarCode->setChecked(EnvelopeSettings::includePostnet());

    // rebuildDelivery reads m_kind rather than the combo; the combo is set here only to show the
    // same kind.
    m_cboMailAddress->setCurrentIndex(int(m_kind));
    rebuildDelivery(true);

    // The fonts style the boxes without changing their text.
    m_txtReturnAddr->setFont(EnvelopeSettings::font(EnvelopeSettings::Block::Return));
    m_txtMailToAddr->setFont(EnvelopeSettings::font(EnvelopeSettings::Block::Delivery));
}

void frmPrintEnv::chooseReturn(int option)
{
    // Replaces any hand edit in the return box; option 3 or an unknown index empties it.
    m_txtReturnAddr->setPlainText(EnvelopeAddress::returnAddress(option));
}

void frmPrintEnv::rebuildDelivery(bool withCompany)
{
    // Reads m_contact, a copy made at construction, so later changes to the selected contact do
    // not show here. Any hand edit in the delivery box is replaced.
    m_txtMailToAddr->setPlainText(EnvelopeAddress::deliveryBlock(
        m_contact, m_kind, withCompany, m_chkIncludeName->isChecked(), m_chkJobTitle->isChecked()));
}

void frmPrintEnv::chooseKind(int index)
{
    // Rejects -1 and any index past the three kinds, so m_kind always holds one of the
    // enumerators.
    if (index < 0 || index > 2)
        return;
    m_kind = EnvelopeAddress::Kind(index);
    // A home address goes to the person, not to the company.
    rebuildDelivery(m_kind != EnvelopeAddress::Kind::Home);
}

void frmPrintEnv::chooseSize(int index)
{
    const QStringList dimensions = envelopes::sizeDimensions();
    // The index is an item position in the sizeNames list, so sizeDimensions is read in that
    // order. An index outside its range leaves the label as it was.
    if (index >= 0 && index < dimensions.size())
        m_chosenSize->setText(dimensions.at(index));
}

void frmPrintEnv::chooseFont(QPlainTextEdit* box, EnvelopeSettings::Block which)
{
    QFont font = box->font();
    // The font dialog starts from Arial 10 when the box's font has no family or no point size; a
    // pixel-sized font reports a point size of -1.
    if (font.family().isEmpty())
        font.setFamily(QStringLiteral("Arial"));
    if (font.pointSizeF() <= 0)
        font.setPointSize(10);
    if (!Dialogs::instance().chooseFont(this, font,
                                        QStringLiteral("Set All Desired Font Properties.")))
        return;
    // Only family, bold, italic and size are carried onto the box's own font, the four things
    // saveFont stores. Other choices made in the dialog are dropped.
    QFont chosen = box->font();
    chosen.setFamily(font.family());
    chosen.setBold(font.bold());
    chosen.setItalic(font.italic());
    // Rounding matches what saveFont stores, and the minimum of 1 keeps a tiny size from becoming
    // 0. Example: 0.4 rounds to 0 and is raised to 1.
    chosen.setPointSize(std::max(1, qRound(font.pointSizeF())));
    box->setFont(chosen);
    EnvelopeSettings::saveFont(which, chosen);
}

envelopes::Envelope frmPrintEnv::envelope() const
{
    // Reads the boxes as they are shown, hand edits and fonts included, rather than rebuilding the
    // text from the contact.
    return EnvelopeSettings::compose(m_txtReturnAddr->toPlainText(), m_txtReturnAddr->font(),
                                     m_txtMailToAddr->toPlainText(), m_txtMailToAddr->font(),
                                     m_chkBarCode->isChecked());
}

void frmPrintEnv::printEnvelope()
{
    m_lastPdf.clear();
    // The window must stay until the print has been handed over.
    m_cmdClose->setEnabled(false);
    // The guard enables Close again on every return below, the early ones included.
    const auto closeAgain = qScopeGuard([this] { m_cmdClose->setEnabled(true); });

    const QString sizeName = m_envelSizeList->currentText();
    const auto size = envelopes::pageSizeOf(sizeName);
    // An unknown name, whether typed or stored, gives an empty result here.
    if (!size) {
        ShowMessageBox(false, false, false, true, Picture, Heading,
                       QStringLiteral("\"%1\" is not an envelope size this program knows.  "
                                      "Please choose one of the list.")
                           .arg(sizeName));
        return;
    }
    const envelopes::Envelope envelope = this->envelope();
    // With the box ticked, an empty pattern means compose found no ZIP code in the delivery text.
    if (m_chkBarCode->isChecked() && envelope.bars.isEmpty()) {
        // The bar code was asked for: leaving it off is the person's call.
        ShowMessageBox(true, true, false, false, Picture, Heading,
                       QStringLiteral("The Mail To Address holds no ZIP code (5, 9 or 11 digits "
                                      "on its last lines), so no POSTNET bar code can be "
                                      "printed.\n\nDo you want to print the envelope without "
                                      "the bar code?"));
        // Only a Yes goes on; any other answer cancels the print.
        if (MessageBoxResult::answer() != QLatin1String("Yes"))
            return;
    }
    // The job name falls back from the full name to fileAs, and then to plain "Envelope".
    const QString who = m_contact.fullName.isEmpty() ? m_contact.fileAs : m_contact.fullName;
    const auto destination = printing::PrintDestination::choose(
        this, who.isEmpty() ? QStringLiteral("Envelope") : QStringLiteral("Envelope ") + who);
    // An empty destination means the person cancelled the choice.
    if (!destination)
        return;
    QString error;
    bool printed = false;
    {
        // The inner scope removes the busy pointer before any failure message appears.
        BusyPointer busy;
        printed = envelopes::print(*destination, *size, envelope, &error);
    }
    if (!printed) {
        qCWarning(lcCorrespondence) << "envelope not printed:" << error;
        printing::PrintDestination::reportFailure(error);
        return;
    }
    // An empty file name means the print went to a printer, and lastPdf then returns empty.
    m_lastPdf = destination->fileName();
    qCInfo(lcCorrespondence) << "envelope printed on" << size->name()
                             << (m_lastPdf.isEmpty() ? QStringLiteral("the printer") : m_lastPdf);
}
