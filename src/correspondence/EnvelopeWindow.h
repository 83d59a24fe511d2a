#pragma once

#include "contacts/CurrentContact.h"
#include "correspondence/EnvelopeAddress.h"
#include "correspondence/EnvelopeSettings.h"
#include "platform/printing/EnvelopePage.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Printing Envelopes": one envelope for the selected contact, with a
// return address and a delivery address the person may edit, their fonts,
// the envelope size and the POSTNET bar code. Every opening starts from the
// settings and the contact; only the two fonts are written back.
//
// Child objectNames: txtReturnAddr, optReturn0 to optReturn3, cmdRtnFont,
// txtMailToAddr, cboMailAddress, cmdMailFont, chkIncludeName, chkJobTitle,
// chkBarCode, EnvelSizeList, ChosenSize, cmdPrintEnv, cmdClose.
class frmPrintEnv : public QDialog
{
    Q_OBJECT
public:
    // kind: the address the main window shows for the contact.
    frmPrintEnv(const ContactValues& contact, EnvelopeAddress::Kind kind,
                QWidget* parent = nullptr);
    ~frmPrintEnv() override;

    // "Print": the envelope as the window shows it, on the printer or, with
    // none, into a PDF file the person names.
    void printEnvelope();

    // What printing would put on the envelope now.
    envelopes::Envelope envelope() const;

    // The PDF file of the last print; empty when it went to a printer or
    // nothing was printed.
    QString lastPdf() const { return m_lastPdf; }

private:
    void build();
    void load();
    void chooseReturn(int option);
    void rebuildDelivery(bool withCompany);
    void chooseKind(int index);
    void chooseSize(int index);
    void chooseFont(QPlainTextEdit* box, EnvelopeSettings::Block which);

    ContactValues m_contact;
    EnvelopeAddress::Kind m_kind;
    QString m_lastPdf;

    QPlainTextEdit* m_txtReturnAddr = nullptr;
    std::array<QRadioButton*, 4> m_optReturn{};
    QButtonGroup* m_returnGroup = nullptr;
    QPushButton* m_cmdRtnFont = nullptr;
    QPlainTextEdit* m_txtMailToAddr = nullptr;
    QComboBox* m_cboMailAddress = nullptr;
    QPushButton* m_cmdMailFont = nullptr;
    QCheckBox* m_chkIncludeName = nullptr;
    QCheckBox* m_chkJobTitle = nullptr;
    QCheckBox* m_chkBarCode = nullptr;
    QComboBox* m_envelSizeList = nullptr;
    QLabel* m_chosenSize = nullptr;
    QPushButton* m_cmdPrintEnv = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
