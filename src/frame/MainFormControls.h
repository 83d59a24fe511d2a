#pragma once

#include "core/ToolButtons.h"

#include <QMap>

class ImageButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QWidget;

// Every control of the main window, made at its designed place (twips,
// converted at the screen's logical DPI) and named as the rest of the
// program looks it up. The panes attach their behaviour to these controls.
struct MainFormControls
{
    void build(QWidget* client);

    // Widens cboEmail to show its longest entry, taking the room from
    // eMailAddress so the row keeps its right edge. For whoever fills the
    // box, before the window first shows (and takes its layout memory).
    void fitEmailKinds();

    QGroupBox* contactsFrame = nullptr;
    QGroupBox* dbFrame = nullptr;
    QGroupBox* tasksFrame = nullptr;
    QGroupBox* calFrame = nullptr;

    // Contacts
    QWidget* picture1 = nullptr;
    QComboBox* companyList = nullptr;
    QListWidget* contList = nullptr;
    QPlainTextEdit* txtCompany = nullptr;
    QPlainTextEdit* businessAddress = nullptr;
    QRadioButton* optBA = nullptr;
    QRadioButton* optHA = nullptr;
    QRadioButton* optOA = nullptr;
    QLineEdit* txtJobTitle = nullptr;
    QLineEdit* homePhone = nullptr;
    QLineEdit* cellPhone = nullptr;
    QLineEdit* businessPhone = nullptr;
    QLineEdit* businessTwo = nullptr;
    QLabel* hpLbl = nullptr;
    QLabel* mpLbl = nullptr;
    QLabel* bpLbl = nullptr;
    QLabel* fpLbl = nullptr;
    QToolButton* cmdDial[4] = {};
    QComboBox* cboEmail = nullptr;
    QLineEdit* eMailAddress = nullptr;

    // Notes
    QWidget* noteListStrip = nullptr; // ToolBar
    QWidget* noteTextStrip = nullptr; // Toolbar1
    QListWidget* entryList = nullptr;
    QTextEdit* recordText = nullptr;

    // Tasks
    QWidget* toolBar3 = nullptr;
    QLabel* lblTaskStatus = nullptr;
    QComboBox* taskStatus = nullptr;
    QListWidget* taskEntryList = nullptr;

    // Calendar
    QWidget* picture6 = nullptr;
    QLabel* lblCalDate = nullptr;
    QComboBox* calDate = nullptr;
    QListWidget* calEntryList = nullptr;

    // The tool button array, by index.
    QMap<int, ImageButton*> images;
    ImageButton* image(Tool tool) const { return images.value(int(tool)); }
};
