/*
 * Builds every control of the preferences dialog into six tab pages, with a row of Cancel and
 * Apply buttons below the tabs. build() is the only entry point; it stores a pointer to each
 * control in the PrefsControls fields so the dialog can later load and read them, and it sets each
 * control's objectName through the small helpers here. Every widget is created with a parent and
 * each layout is installed on its widget or nested in another layout, so Qt's parent chain owns
 * and frees them all. The Tab key follows the order in which the widgets are created, which is why
 * each page creates its controls top to bottom.
 */
#include "prefs/PrefsControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Sets the objectName and hands the same widget back, so a control can be created, named and
// stored in one expression.
template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename W> W* named(W* widget, const char* name)
{
    return named(widget, QString::fromLatin1(name));
}

// Gives array members both a searchable name and their position, e.g. ("HFont", 1) sets property
// index 1 and name "HFont1".
template <typename W> W* indexed(W* widget, const char* base, int index)
{
    widget->setProperty("index", index);
    return named(widget, QString::fromLatin1(base) + QString::number(index));
}

// A label whose mnemonic moves the focus to the box it names.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    // Setting the buddy makes the "&" letter of the text jump to that box, so each label must be
    // created after the box it names.
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Holds the margin and indent figures, which are short, so the box is capped rather than stretched
// across the row.
QLineEdit* numberBox(const char* name, QWidget* parent)
{
    auto* box = named(new QLineEdit(parent), name);
    // Wide enough for "0.75" and a little more, not the whole row.
    box->setMaximumWidth(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("00.000")) +
                         16);
    return box;
}

QPlainTextEdit* addressBox(const char* name, QWidget* parent)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    // Without this, Tab would type a tab character into the address instead of moving to the next
    // control.
    box->setTabChangesFocus(true);
    // With no wrapping, every line on the screen is one line of the text, which is how the
    // return-address lines are counted elsewhere.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Shows four lines at once, e.g. a line spacing of 16 pixels gives 16 × 4 + 12 = 76 pixels;
    // longer addresses scroll.
    box->setFixedHeight(QFontMetrics(box->font()).lineSpacing() * 4 + 12);
    return box;
}

// Small italic wrapped text under a group box, used on the installation page to say what an empty
// box means.
QLabel* explanation(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setItalic(true);
    label->setFont(small);
    return label;
}

} // namespace

void PrefsControls::build(QDialog* dialog)
{
    // The outer layout stacks the tab widget above the action row, so the two buttons stay visible
    // on every page.
    auto* outer = new QVBoxLayout(dialog);
    tabs = named(new QTabWidget(dialog), "PrefsTabs");
    outer->addWidget(tabs);

    // ------------------------------------------------------------ printing
    printingPage = named(new QWidget(tabs), "PrintingPage");
    {
        auto* page = new QVBoxLayout(printingPage);
        auto* frame = named(new QGroupBox(QStringLiteral("Printing Freeform Notes"), printingPage),
                            "fraPrinting");
        auto* grid = new QGridLayout(frame);
        hFont[0] = indexed(new QLineEdit(frame), "HFont", 0);
        hFont[1] = indexed(new QLineEdit(frame), "HFont", 1);
        // Both font boxes are read-only, so the font name and size cannot be typed; the tool tip
        // sends the person to the font chooser instead.
        for (QLineEdit* box : hFont) {
            box->setReadOnly(true);
            box->setToolTip(QStringLiteral("Click, or press Space, to choose the header font"));
        }
        hFont[0]->setMaximumWidth(260);
        hFont[1]->setMaximumWidth(60);
        boldCheck = named(new QCheckBox(QStringLiteral("Bold"), frame), "BoldCheck");
        italicCheck = named(new QCheckBox(QStringLiteral("Italic"), frame), "ItalicCheck");
        // Bold and Italic only show the chosen style; being disabled, they cannot be ticked on
        // their own.
        boldCheck->setEnabled(false);
        italicCheck->setEnabled(false);
        grid->addWidget(labelFor(QStringLiteral("&Header Font, Name and Size:"), hFont[0], frame),
                        0, 0, 1, 4);
        auto* fontRow = new QHBoxLayout;
        // Stretch factors 3 and 1 give the name box three quarters of the spare width and the size
        // box one quarter, within their maximum widths.
        fontRow->addWidget(hFont[0], 3);
        fontRow->addWidget(hFont[1], 1);
        fontRow->addWidget(boldCheck);
        fontRow->addWidget(italicCheck);
        fontRow->addStretch();
        grid->addLayout(fontRow, 1, 0, 1, 4);

        leftMargin = numberBox("LeftMarginValue", frame);
        topMargin = numberBox("TopMarginValue", frame);
        rightMargin = numberBox("RightMarginValue", frame);
        bottomMargin = numberBox("BottomMarginValue", frame);
        grid->addWidget(
            labelFor(QStringLiteral("Page &Margins:      Left, Top,  Right and Bottom  (Inches):"),
                     leftMargin, frame),
            2, 0, 1, 4);
        auto* margins = new QHBoxLayout;
        // The margin boxes are added in the order Left, Top, Right, Bottom that the label above
        // them names.
        for (QLineEdit* box : {leftMargin, topMargin, rightMargin, bottomMargin})
            margins->addWidget(box);
        margins->addStretch();
        grid->addLayout(margins, 3, 0, 1, 4);

        leftIndent = numberBox("LeftIndentValue", frame);
        topIndent = numberBox("TopIndentValue", frame);
        rightIndent = numberBox("RightIndentValue", frame);
        grid->addWidget(labelFor(QStringLiteral("Positioning Text Within Margins:    Left, Top "
                                                "and Right &Indentations (Inches):"),
                                 leftIndent, frame),
                        4, 0, 1, 4);
        auto* indents = new QHBoxLayout;
        for (QLineEdit* box : {leftIndent, topIndent, rightIndent})
            indents->addWidget(box);
        indents->addStretch();
        grid->addLayout(indents, 5, 0, 1, 4);
        page->addWidget(frame);
        page->addStretch();
    }
    tabs->addTab(printingPage, QStringLiteral("Printing"));

    // ------------------------------------------------------ folders, files
    foldersPage = named(new QWidget(tabs), "FoldersPage");
    {
        auto* page = new QVBoxLayout(foldersPage);
        auto* folders =
            named(new QGroupBox(QStringLiteral("Folder Locations"), foldersPage), "fraFolders");
        auto* grid = new QGridLayout(folders);
        // Names and captions share an index, and the order must match the folder order listed for
        // folderButtons.
        const char* names[6] = {"ConFolder",  "cmdSecdContacts", "TasksFolder",
                                "CalnFolder", "InbxFolder",      "JournalFolder"};
        const QString captions[6] = {
            QStringLiteral("C&ontacts (P)"), QStringLiteral("Contacts (&S)"),
            QStringLiteral("T&asks"),        QStringLiteral("&Calendar"),
            QStringLiteral("&Inbox"),        QStringLiteral("&Journal")};
        // The six buttons fill two rows of three: index i goes to row i / 3, column i % 3, so
        // Inbox (4) lands in row 1, column 1.
        for (int i = 0; i < 6; ++i) {
            // The size_t casts are needed because std::array is indexed with an unsigned type
            // while the loop counts with int.
            folderButtons[size_t(i)] = named(new QPushButton(captions[i], folders), names[i]);
            grid->addWidget(folderButtons[size_t(i)], i / 3, i % 3);
        }
        page->addWidget(folders);

        auto* notesDb =
            named(new QGroupBox(QStringLiteral("Notes DB Location"), foldersPage), "fraNotesDb");
        auto* notesRow = new QHBoxLayout(notesDb);
        notesFileShown = named(new QLabel(notesDb), "lblNotesFile");
        notesFileShown->setWordWrap(true);
        // The notes file path can be selected and copied but not edited here; the Set Value button
        // is the way to change it.
        notesFileShown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cmdDBLocSV = named(new QPushButton(QStringLiteral("Set &Value"), notesDb), "cmdDBLocSV");
        notesRow->addWidget(notesFileShown, 1);
        notesRow->addWidget(cmdDBLocSV);
        page->addWidget(notesDb);

        auto* horizon =
            named(new QGroupBox(QStringLiteral("View Horizon (Days)"), foldersPage), "fraHorizon");
        auto* horizonRow = new QHBoxLayout(horizon);
        cmdTVW = named(new QPushButton(QStringLiteral("&Tasks"), horizon), "cmdTVW");
        cmdCVW = named(new QPushButton(QStringLiteral("Ca&lendar"), horizon), "cmdCVW");
        horizonRow->addWidget(cmdTVW);
        horizonRow->addWidget(cmdCVW);
        horizonRow->addStretch();
        page->addWidget(horizon);
        page->addStretch();
    }
    // A doubled && shows as a single & on the tab; a single one would mark a mnemonic letter
    // instead.
    tabs->addTab(foldersPage, QStringLiteral("Folders && Files"));

    // ------------------------------------------------------------- contacts
    contactsPage = named(new QWidget(tabs), "ContactsPage");
    {
        auto* page = new QVBoxLayout(contactsPage);
        auto* phones =
            named(new QGroupBox(QStringLiteral("Phone Numbers"), contactsPage), "fraPhones");
        auto* grid = new QGridLayout(phones);
        const QString rows[4] = {QStringLiteral("Phone &One ... Caption --->"),
                                 QStringLiteral("Phone T&wo ... Caption --->"),
                                 QStringLiteral("Phone T&hree ... Caption --->"),
                                 QStringLiteral("Phone &Four ... Caption --->")};
        // Each row pairs a caption box with a choice list; indexed names them txtPhoneCap10 to
        // txtPhoneCap13 and cboPhone10 to cboPhone13, since the base names already end in 1.
        for (int i = 0; i < 4; ++i) {
            QLineEdit* caption = indexed(new QLineEdit(phones), "txtPhoneCap1", i);
            // Captions are limited to six characters and the box to 80 pixels.
            caption->setMaxLength(6);
            caption->setMaximumWidth(80);
            QComboBox* choice = indexed(new QComboBox(phones), "cboPhone1", i);
            // The list widens to its longest entry, so the property names it is filled with are
            // never cut short.
            choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            phoneCaption[size_t(i)] = caption;
            phoneChoice[size_t(i)] = choice;
            grid->addWidget(labelFor(rows[i], caption, phones), i, 0);
            grid->addWidget(caption, i, 1);
            grid->addWidget(choice, i, 2);
        }
        // The empty fourth column takes the spare width, keeping the caption and choice columns at
        // their natural size.
        grid->setColumnStretch(3, 1);
        page->addWidget(phones);

        auto* links =
            named(new QGroupBox(QStringLiteral("Linked Tasks && Calendar Events"), contactsPage),
                  "fraLinks");
        auto* linkRows = new QVBoxLayout(links);
        chkLinkCompany =
            named(new QCheckBox(QStringLiteral("&Use \"Company(FileAs)\"  On Creation"), links),
                  "chkLinkCompany");
        // The two search choices share the links group box as parent, so Qt's automatic
        // exclusivity lets only one of them be on.
        optFileAs = named(new QRadioButton(QStringLiteral("Fil&eAs Search"), links), "optFileAs");
        optCompany =
            named(new QRadioButton(QStringLiteral("Company Sea&rch"), links), "optCompany");
        auto* search = new QHBoxLayout;
        search->addWidget(optFileAs);
        search->addWidget(optCompany);
        search->addStretch();
        linkRows->addWidget(chkLinkCompany);
        linkRows->addLayout(search);
        page->addWidget(links);

        auto* email =
            named(new QGroupBox(QStringLiteral("eMail Addresses"), contactsPage), "fraEmail");
        auto* emailRow = new QVBoxLayout(email);
        chkFullName = named(
            new QCheckBox(QStringLiteral("&Prefix eMail address with Contact's FullName."), email),
            "chkFullName");
        emailRow->addWidget(chkFullName);
        page->addWidget(email);

        auto* drag = named(new QGroupBox(QStringLiteral("Drag && Drop Contacts"), contactsPage),
                           "fraDragDrop");
        auto* dragRow = new QVBoxLayout(drag);
        chkDragDrop = named(new QCheckBox(QStringLiteral("Allow &Drag && Drop of Contacts"), drag),
                            "chkDragDrop");
        dragRow->addWidget(chkDragDrop);
        page->addWidget(drag);
        page->addStretch();
    }
    tabs->addTab(contactsPage, QStringLiteral("Contacts"));

    // ---------------------------------------------------------------- notes
    notesPage = named(new QWidget(tabs), "NotesPage");
    {
        auto* page = new QVBoxLayout(notesPage);
        auto* frame = named(new QGroupBox(QStringLiteral("Notes Database"), notesPage), "fraNotes");
        auto* grid = new QGridLayout(frame);
        chkNoteDate =
            named(new QCheckBox(QStringLiteral("Prefix New Note Titles with &Date."), frame),
                  "chkNoteDate");
        chkNewNoteDateStamp =
            named(new QCheckBox(QStringLiteral("A&uto Time Stamp New Notes."), frame),
                  "chkNewNoteDateStamp");
        txtTSPrefix = named(new QLineEdit(frame), "txtTSPrefix");
        tsFormatList = named(new QComboBox(frame), "TSFormatList");
        tsExample = named(new QLabel(frame), "lblTSExample");
        tsExample->setWordWrap(true);
        tsExample->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Refills the list of forms; there is nothing for a person to press
        // it for, since the dialog fills the list as it opens.
        cmdFormat = named(new QPushButton(QStringLiteral("Format"), frame), "cmdFormat");
        // The button still exists and keeps its name and place in the grid; only its display is
        // suppressed.
        cmdFormat->hide();
        grid->addWidget(chkNoteDate, 0, 0, 1, 2);
        grid->addWidget(chkNewNoteDateStamp, 1, 0, 1, 2);
        grid->addWidget(labelFor(QStringLiteral("Time Stamp &Prefix:"), txtTSPrefix, frame), 2, 0);
        grid->addWidget(txtTSPrefix, 2, 1);
        grid->addWidget(labelFor(QStringLiteral("Time Stamp &Format:"), tsFormatList, frame), 3, 0);
        grid->addWidget(tsFormatList, 3, 1);
        // Aligned to the top so the word stays level with the first line when the example wraps
        // onto several lines.
        grid->addWidget(new QLabel(QStringLiteral("Example:"), frame), 4, 0, Qt::AlignTop);
        grid->addWidget(tsExample, 4, 1);
        grid->setColumnStretch(1, 1);
        page->addWidget(frame);
        page->addStretch();
    }
    tabs->addTab(notesPage, QStringLiteral("Notes"));

    // ------------------------------------------------------------ envelopes
    envelopesPage = named(new QWidget(tabs), "EnvelopesPage");
    {
        auto* page = new QVBoxLayout(envelopesPage);
        auto* frame = named(new QGroupBox(QStringLiteral("Printing Envelopes"), envelopesPage),
                            "fraEnvelopes");
        auto* grid = new QGridLayout(frame);
        txtPrimary = addressBox("txtPrimary", frame);
        txtSecondary = addressBox("txtSecondary", frame);
        grid->addWidget(labelFor(QStringLiteral("P&rimary Return Address"), txtPrimary, frame), 0,
                        0);
        grid->addWidget(labelFor(QStringLiteral("&Secondary Return Address"), txtSecondary, frame),
                        0, 1);
        grid->addWidget(txtPrimary, 1, 0);
        grid->addWidget(txtSecondary, 1, 1);

        auto* checks = new QVBoxLayout;
        chkIncludeName = named(new QCheckBox(QStringLiteral("Include Contact's Full&Name"), frame),
                               "chkIncludeName");
        chkJobTitle = named(new QCheckBox(QStringLiteral("Include Contact's &Job Title"), frame),
                            "chkJobTitle");
        chkPostNet =
            named(new QCheckBox(QStringLiteral("Include Postnet &BarCode"), frame), "chkPostNet");
        for (QCheckBox* box : {chkIncludeName, chkJobTitle, chkPostNet})
            checks->addWidget(box);
        checks->addStretch();

        auto* options = new QVBoxLayout;
        const QString returns[4] = {QStringLiteral("Use Kestrova Pri&mary Return Add."),
                                    QStringLiteral("Use Kestrova Secon&dary Return Add."),
                                    QStringLiteral("Use User's &Address from Word for Return Add."),
                                    QStringLiteral("Use No Re&turn Address.")};
        // The group makes the four return-address choices exclusive and gives each the id of its
        // index, so the checked button's id is the option number 0 to 3.
        auto* group = new QButtonGroup(frame);
        for (int i = 0; i < 4; ++i) {
            optReturn[size_t(i)] = indexed(new QRadioButton(returns[i], frame), "optReturn", i);
            group->addButton(optReturn[size_t(i)], i);
            options->addWidget(optReturn[size_t(i)]);
        }
        grid->addLayout(options, 2, 0);
        grid->addLayout(checks, 2, 1);

        envelSizeList = named(new QComboBox(frame), "EnvelSizeList");
        // Being editable, the size list also accepts a size the person types that is not among its
        // entries.
        envelSizeList->setEditable(true);
        chosenSize = named(new QLabel(frame), "ChosenSize");
        auto* size = new QHBoxLayout;
        size->addWidget(labelFor(QStringLiteral("Si&ze ..."), envelSizeList, frame));
        size->addWidget(envelSizeList);
        size->addWidget(chosenSize);
        size->addStretch();
        grid->addLayout(size, 3, 0, 1, 2);
        page->addWidget(frame);
        page->addStretch();
    }
    tabs->addTab(envelopesPage, QStringLiteral("Envelopes"));

    // ---------------------------------------------------- this installation
    localPage = named(new QWidget(tabs), "LocalPage");
    {
        auto* page = new QVBoxLayout(localPage);
        auto* store = named(new QGroupBox(QStringLiteral("Store Root"), localPage), "fraStoreRoot");
        auto* storeGrid = new QGridLayout(store);
        txtStoreRoot = named(new QLineEdit(store), "txtStoreRoot");
        // The placeholder shows only while the box is empty, which is the value meaning the
        // default place.
        txtStoreRoot->setPlaceholderText(QStringLiteral("(the default place)"));
        cmdBrowseStoreRoot =
            named(new QPushButton(QStringLiteral("&Browse..."), store), "cmdBrowseStoreRoot");
        storeGrid->addWidget(
            labelFor(QStringLiteral("F&older of your contacts, tasks and calendar:"), txtStoreRoot,
                     store),
            0, 0, 1, 2);
        storeGrid->addWidget(txtStoreRoot, 1, 0);
        storeGrid->addWidget(cmdBrowseStoreRoot, 1, 1);
        storeGrid->addWidget(
            explanation(QStringLiteral("Each folder in it is one store, such as \"Personal "
                                       "Folders\".  Leave it empty for the default place.  "
                                       "A new folder is used from the next start of Kestrova."),
                        store),
            2, 0, 1, 2);
        page->addWidget(store);

        auto* dial = named(new QGroupBox(QStringLiteral("Dialling"), localPage), "fraDialler");
        auto* dialGrid = new QGridLayout(dial);
        txtDiallerCommand = named(new QLineEdit(dial), "txtDiallerCommand");
        txtDiallerCommand->setPlaceholderText(QStringLiteral("(the desktop's telephone handler)"));
        cmdTestDialler = named(new QPushButton(QStringLiteral("T&est..."), dial), "cmdTestDialler");
        dialGrid->addWidget(labelFor(QStringLiteral("Dialler &command:"), txtDiallerCommand, dial),
                            0, 0, 1, 2);
        dialGrid->addWidget(txtDiallerCommand, 1, 0);
        dialGrid->addWidget(cmdTestDialler, 1, 1);
        // The explanation describes how the command's %n, %p and %% are replaced and that no shell
        // runs it; the expansion itself happens where the command is run.
        dialGrid->addWidget(
            explanation(QStringLiteral("%n stands for the number as typed, %p for the contact "
                                       "called, %% for a single %.  Without %n the number goes "
                                       "last.  Quotes group a part with spaces; no shell is "
                                       "used.  Empty: the desktop's handler for tel: addresses."),
                        dial),
            2, 0, 1, 2);
        page->addWidget(dial);

        auto* sync = named(new QGroupBox(QStringLiteral("Synchronising"), localPage), "fraSync");
        auto* syncGrid = new QVBoxLayout(sync);
        txtSyncCommand = named(new QLineEdit(sync), "txtSyncCommand");
        txtSyncCommand->setPlaceholderText(QStringLiteral("(none: Synchronise explains how)"));
        syncGrid->addWidget(labelFor(QStringLiteral("S&ync command:"), txtSyncCommand, sync));
        syncGrid->addWidget(txtSyncCommand);
        syncGrid->addWidget(explanation(
            QStringLiteral("What File > Synchronise runs, such as vdirsyncer sync.  Quotes group "
                           "a part with spaces; no shell is used.  Empty: Synchronise tells how "
                           "to set one up."),
            sync));
        page->addWidget(sync);

        auto* user =
            named(new QGroupBox(QStringLiteral("User Address"), localPage), "fraUserAddress");
        auto* userGrid = new QVBoxLayout(user);
        // Uses the same four-line, non-wrapping box as the two return addresses, although a user
        // address may hold up to six lines, so the extra lines scroll.
        txtUserAddress = addressBox("txtUserAddress", user);
        userGrid->addWidget(
            labelFor(QStringLiteral("Your o&wn address, for envelopes:"), txtUserAddress, user));
        userGrid->addWidget(txtUserAddress);
        userGrid->addWidget(explanation(
            QStringLiteral("Used by \"Use User's Address from Word for Return Add.\"; while it is "
                           "empty, that choice is not offered."),
            user));
        page->addWidget(user);
        page->addStretch();
    }
    tabs->addTab(localPage, QStringLiteral("Kestrova on this computer"));

    // --------------------------------------------------------------- action
    auto* action = new QHBoxLayout;
    action->addStretch();
    // The buttons are added after a stretch, so they sit at the right end of the row with Cancel
    // before Apply.
    command1 = named(new QPushButton(QStringLiteral("Cancel"), dialog), "Command1");
    applyButton = named(new QPushButton(QStringLiteral("Apply"), dialog), "ApplyButton");
    action->addWidget(command1);
    action->addWidget(applyButton);
    outer->addLayout(action);
}
