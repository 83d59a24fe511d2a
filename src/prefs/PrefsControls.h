#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// The preferences dialog's controls, one page per area, built in the order
// the Tab key visits them. objectNames are the program's control names; a
// control of an array carries its index in its name ("HFont0") and in the
// property "index".
struct PrefsControls
{
    void build(QDialog* dialog);

    QTabWidget* tabs = nullptr;
    QWidget* printingPage = nullptr;
    QWidget* foldersPage = nullptr;
    QWidget* contactsPage = nullptr;
    QWidget* notesPage = nullptr;
    QWidget* envelopesPage = nullptr;
    QWidget* localPage = nullptr;

    // "Printing Freeform Notes"
    std::array<QLineEdit*, 2> hFont{}; // name, size
    QCheckBox* boldCheck = nullptr;
    QCheckBox* italicCheck = nullptr;
    QLineEdit* leftMargin = nullptr;
    QLineEdit* topMargin = nullptr;
    QLineEdit* rightMargin = nullptr;
    QLineEdit* bottomMargin = nullptr;
    QLineEdit* leftIndent = nullptr;
    QLineEdit* topIndent = nullptr;
    QLineEdit* rightIndent = nullptr;

    // "Folder Locations": Contacts, Contacts2, Tasks, Calendar, Inbox, Journal
    std::array<QPushButton*, 6> folderButtons{};
    QPushButton* cmdDBLocSV = nullptr;
    QLabel* notesFileShown = nullptr;
    QPushButton* cmdTVW = nullptr;
    QPushButton* cmdCVW = nullptr;

    // "Phone Numbers" and the contact options
    std::array<QLineEdit*, 4> phoneCaption{};
    std::array<QComboBox*, 4> phoneChoice{};
    QCheckBox* chkLinkCompany = nullptr;
    QRadioButton* optFileAs = nullptr;
    QRadioButton* optCompany = nullptr;
    QCheckBox* chkFullName = nullptr;
    QCheckBox* chkDragDrop = nullptr;

    // "Notes Database"
    QCheckBox* chkNoteDate = nullptr;
    QCheckBox* chkNewNoteDateStamp = nullptr;
    QLineEdit* txtTSPrefix = nullptr;
    QComboBox* tsFormatList = nullptr;
    QLabel* tsExample = nullptr;
    QPushButton* cmdFormat = nullptr;

    // "Printing Envelopes"
    QPlainTextEdit* txtPrimary = nullptr;
    QPlainTextEdit* txtSecondary = nullptr;
    QCheckBox* chkIncludeName = nullptr;
    QCheckBox* chkJobTitle = nullptr;
    QCheckBox* chkPostNet = nullptr;
    std::array<QRadioButton*, 4> optReturn{};
    QComboBox* envelSizeList = nullptr;
    QLabel* chosenSize = nullptr;

    // "Kestrova on this computer"
    QLineEdit* txtStoreRoot = nullptr;
    QPushButton* cmdBrowseStoreRoot = nullptr;
    QLineEdit* txtDiallerCommand = nullptr;
    QPushButton* cmdTestDialler = nullptr;
    QLineEdit* txtSyncCommand = nullptr;
    QPlainTextEdit* txtUserAddress = nullptr;

    // "Action"
    QPushButton* command1 = nullptr; // Cancel
    QPushButton* applyButton = nullptr;
};
