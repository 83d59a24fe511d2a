/*
 * Edits a copy of one note's linked-file list. The constructor decodes the incoming string with
 * LinkedFilesCodec into m_entries and keeps the string itself, and fillList mirrors m_entries in
 * the list widget row for row. m_mode decides which buttons and fields are live: showEntry and
 * showEmpty return to View, while startEditing enters Add or Edit. apply validates the typed
 * entry, inserts it in sorted position and shows the first row again. links() writes the entries
 * out only after a change, and activate hands a location to the desktop through OpenAddress,
 * closing the window when that succeeds.
 */
#include "notes/frmLinkedFiles.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/FixedDialog.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "platform/desktop/Dialling.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace K = SettingKeys;

namespace {

// Designed in twips, as the main window is.
constexpr int FormWidth = 6360;
constexpr int FormHeight = 5040;
constexpr int Left = 120;
constexpr int FieldWidth = 4440;
// 4740 is Left 120 plus FieldWidth 4440 plus a 180 gap; FormWidth 6360 is that plus ButtonWidth
// 1440 and another 180.
constexpr int ButtonLeft = 4740;
constexpr int ButtonWidth = 1440;
constexpr int ButtonHeight = 360;
constexpr int LabelHeight = 255;
constexpr int FieldHeight = 315;

// Cyan marks fields open for typing (Add or Edit), white marks them read-only in View.
const QColor White(255, 255, 255);
const QColor Cyan(0, 255, 255);

// Names the widget, sets its twips geometry and returns it with its own type, so callers keep a
// QLabel* or QPushButton* without a cast.
template <typename W>
W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

void paint(QLineEdit* field, const QColor& colour)
{
    QPalette palette = field->palette();
    // The colour is set for the Disabled group too; otherwise the disabled fields in View would
    // take the style's disabled background instead of white.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

// Whether a location names something other than a file: an address with a
// scheme ("https:", "mailto:"; one letter is a drive), a "www." address or
// an e-mail address. These go to the desktop as they are.
bool isAddress(const QString& location)
{
    // The scheme needs at least two characters before the colon: "https:" matches, while
    // "C:\notes" does not and stays a file path.
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    static const QRegularExpression mailAddress(
        QStringLiteral("^[^\\s@/:]+@[^\\s@/:]+\\.[^\\s@/:]+$"));
    return withScheme.match(location).hasMatch() ||
           location.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
           mailAddress.match(location).hasMatch();
}

} // namespace

frmLinkedFiles::frmLinkedFiles(const QString& noteTitle, const QString& links, QWidget* owner)
    : QDialog(owner), m_original(links)
{
    setObjectName(QStringLiteral("frmLinkedFiles"));
    setWindowTitle(QStringLiteral("Linked Files"));
    makeFixedDialog(*this, owner, twipsSize(FormWidth, FormHeight));
    buildControls();
    m_selectedNote->setText(QStringLiteral("Selected Note: ") + noteTitle);

    const auto entries = LinkedFilesCodec::decode(links);
    // When decoding fails m_entries stays empty, so the window opens empty, and links() still
    // gives back the original string unless the person adds entries.
    m_readable = entries.has_value();
    if (entries)
        m_entries = *entries;
    // The list is filled before a row is chosen, because showEntry ignores rows the list and
    // m_entries do not have.
    fillList();
    if (m_entries.isEmpty())
        showEmpty();
    else
        selectFirst();
}

void frmLinkedFiles::buildControls()
{
    m_selectedNote = place(new QLabel(this), QStringLiteral("lblSelectedNote"), Left, 120,
                           FormWidth - 2 * Left, LabelHeight);
    // The note title is shown as it is and never read as rich text.
    m_selectedNote->setTextFormat(Qt::PlainText);
    place(new QLabel(QStringLiteral("Currently Linked Files ... Description"), this),
          QStringLiteral("lblFiles"), Left, 480, FieldWidth, LabelHeight);
    m_list = place(new QListWidget(this), QStringLiteral("lstFiles"), Left, 735, FieldWidth, 2100);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    place(new QLabel(QStringLiteral("Linked File ... Description"), this),
          QStringLiteral("lblDescription"), Left, 3000, FieldWidth, LabelHeight);
    m_description = place(new QLineEdit(this), QStringLiteral("txtDescription"), Left, 3255,
                          FieldWidth, FieldHeight);
    place(new QLabel(QStringLiteral("Linked File ... Location/Name"), this),
          QStringLiteral("lblLocation"), Left, 3690, FieldWidth, LabelHeight);
    m_location = place(new QLineEdit(this), QStringLiteral("txtLocation"), Left, 3945, FieldWidth,
                       FieldHeight);
    // Lets eventFilter turn Enter in the location field into Browse.
    m_location->installEventFilter(this);

    const auto button = [this](const QString& name, const QString& text, const QString& tip,
                               int top) {
        auto* b =
            place(new QPushButton(text, this), name, ButtonLeft, top, ButtonWidth, ButtonHeight);
        b->setToolTip(tip);
        // Enter belongs to the fields (in the location it browses): no
        // button presses itself behind the person's back.
        b->setAutoDefault(false);
        return b;
    };
    // Button tops step by 420 twips: a 360 button plus a 60 gap (735, 1155, 1575, 1995, 2415).
    m_activate =
        button(QStringLiteral("cmdActivate"), QStringLiteral("Activate"),
               QStringLiteral("This will activate the selected file and close this screen"), 735);
    m_edit = button(QStringLiteral("cmdEdit"), QStringLiteral("Edit"),
                    QStringLiteral("Allows you to make changes to the selected file"), 1155);
    m_add = button(QStringLiteral("cmdAdd"), QStringLiteral("Add"),
                   QStringLiteral("Allows you to add a new file to the list"), 1575);
    m_delete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"),
                      QStringLiteral("Allows you to delete the selected file"), 1995);
    m_cancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"),
                      QStringLiteral("Cancels the Edit/Add action"), 2415);
    m_apply = button(QStringLiteral("cmdApply"), QStringLiteral("Apply"),
                     QStringLiteral("Applies your changes to the list of Linked Files"), 3230);
    m_browse = button(QStringLiteral("cmdBrowse"), QStringLiteral("Browse"),
                      QStringLiteral("Allows you to browse for your desired file to link"), 3920);
    m_close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"),
                     QStringLiteral("This will save your changes (if any were made)"), 4560);

    connect(m_activate, &QPushButton::clicked, this, &frmLinkedFiles::activate);
    connect(m_edit, &QPushButton::clicked, this, &frmLinkedFiles::edit);
    connect(m_add, &QPushButton::clicked, this, &frmLinkedFiles::add);
    connect(m_delete, &QPushButton::clicked, this, &frmLinkedFiles::deleteEntry);
    connect(m_cancel, &QPushButton::clicked, this, &frmLinkedFiles::cancel);
    connect(m_apply, &QPushButton::clicked, this, &frmLinkedFiles::apply);
    connect(m_browse, &QPushButton::clicked, this, &frmLinkedFiles::browse);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Row -1 arrives when the list is cleared and is ignored. Outside View the list is disabled
    // anyway.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_mode == Mode::View)
            showEntry(row);
    });
    // activate repeats the mode and row checks, so a double-click does nothing outside View.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { activate(); });
}

QString frmLinkedFiles::links() const
{
    // Unchanged means returned byte for byte. If encoding fails, value_or falls back to the
    // incoming list rather than an empty one.
    if (!m_changed)
        return m_original;
    // The window never lets the entries past the limits (apply refuses).
    return LinkedFilesCodec::encode(m_entries).value_or(m_original);
}

void frmLinkedFiles::fillList()
{
    // Signals are blocked so clearing and refilling the list cannot reach showEntry through
    // currentRowChanged while rows and entries disagree.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const LinkedFile& entry : std::as_const(m_entries))
        m_list->addItem(entry.description);
}

// View mode on one entry.
void frmLinkedFiles::showEntry(int row)
{
    // An empty list makes showEntry(0) a no-op, which is why callers use showEmpty when there are
    // no entries.
    if (row < 0 || row >= m_entries.size())
        return;
    m_mode = Mode::View;
    {
        // Blocked so this setCurrentRow does not call showEntry again through the
        // currentRowChanged handler.
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(row);
    }
    m_list->setEnabled(true);
    m_cancel->hide();
    m_browse->hide();
    m_activate->setEnabled(true);
    m_edit->setEnabled(true);
    m_add->setEnabled(true);
    m_delete->setEnabled(true);
    m_apply->setEnabled(false);
    setFieldsEditing(false);
    m_description->setText(m_entries.at(row).description);
    m_location->setText(m_entries.at(row).location);
}

void frmLinkedFiles::selectFirst()
{
    // After Apply, Delete or Cancel the first entry is shown, not the one just worked on.
    showEntry(0);
}

// No entries: only Add is open to the person.
void frmLinkedFiles::showEmpty()
{
    m_mode = Mode::View;
    m_list->setEnabled(true);
    m_cancel->hide();
    m_browse->hide();
    m_activate->setEnabled(false);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_add->setEnabled(true);
    m_apply->setEnabled(false);
    setFieldsEditing(false);
    m_description->clear();
    m_location->clear();
}

void frmLinkedFiles::setFieldsEditing(bool editing)
{
    m_description->setEnabled(editing);
    m_location->setEnabled(editing);
    paint(m_description, editing ? Cyan : White);
    paint(m_location, editing ? Cyan : White);
}

void frmLinkedFiles::startEditing(Mode mode)
{
    m_mode = mode;
    m_activate->setEnabled(false);
    m_edit->setEnabled(false);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    // While an entry is being typed the list stays put: picking another
    // entry would silently drop what was typed.
    m_list->setEnabled(false);
    m_browse->show();
    m_cancel->show();
    m_apply->setEnabled(true);
    setFieldsEditing(true);
    // Edit keeps the shown description and location to change them; Add starts from empty fields.
    if (mode == Mode::Add) {
        m_description->clear();
        m_location->clear();
    }
    m_description->setFocus(Qt::OtherFocusReason);
}

void frmLinkedFiles::add()
{
    startEditing(Mode::Add);
}

void frmLinkedFiles::edit()
{
    // Edit needs View mode and a current row; with no entries its button is disabled anyway.
    if (m_mode != Mode::View || m_list->currentRow() < 0 || m_entries.isEmpty())
        return;
    startEditing(Mode::Edit);
}

// Always returns true so it can end a check written as condition && refuse(...): the notice shows
// only when the condition holds, and apply then returns.
bool frmLinkedFiles::refuse(const QString& text, QLineEdit* field)
{
    Dialogs::instance().notice(this, QMessageBox::Information, AppInfo::programTitle(), text,
                               QMessageBox::Ok, QMessageBox::Ok);
    field->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmLinkedFiles::apply()
{
    if (m_mode == Mode::View)
        return;
    const QString description = m_description->text();
    const QString location = m_location->text();
    if (description.isEmpty() && refuse(QStringLiteral("Description Required."), m_description))
        return;
    if (location.isEmpty() && refuse(QStringLiteral("Name Required."), m_location))
        return;
    // Three digits say every count and length in the stored list: beyond
    // them the list could not be written, so the entry is refused here, with
    // what was typed kept.
    using namespace LinkedFilesCodec;
    // characterCount and the limits come from LinkedFilesCodec, the same rules encode must meet,
    // so an accepted entry can always be written.
    if (characterCount(description) > MaxLength &&
        refuse(QStringLiteral("A description can be at most %1 characters long.").arg(MaxLength),
               m_description))
        return;
    if (characterCount(location) > MaxLength &&
        refuse(
            QStringLiteral("A location or name can be at most %1 characters long.").arg(MaxLength),
            m_location))
        return;
    // The count limit is tested only in Add; Edit replaces one entry and leaves the count as it
    // was.
    if (m_mode == Mode::Add && m_entries.size() >= MaxEntries &&
        refuse(QStringLiteral("A note can have at most %1 linked files.").arg(MaxEntries),
               m_description))
        return;

    // The list is disabled while editing, so the current row is still the one Edit started on; its
    // old entry is removed before the new one goes in.
    const int row = m_list->currentRow();
    if (m_mode == Mode::Edit && row >= 0 && row < m_entries.size())
        m_entries.removeAt(row);
    const LinkedFile entry{description, location};
    // upper_bound with lessThan puts the entry after any equal ones, which keeps m_entries in
    // lessThan order as long as it already was.
    m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), entry, lessThan) -
                         m_entries.begin(),
                     entry);
    m_changed = true;
    fillList();
    selectFirst();
}

void frmLinkedFiles::deleteEntry()
{
    const int row = m_list->currentRow();
    if (m_mode != Mode::View || row < 0 || row >= m_entries.size())
        return;
    // No is the default, so Enter alone does not delete.
    const auto answer = Dialogs::instance().notice(
        this, QMessageBox::NoIcon, AppInfo::programTitle(), QStringLiteral("Are you sure?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_entries.removeAt(row);
    m_changed = true;
    fillList();
    m_description->clear();
    m_location->clear();
    if (m_entries.isEmpty())
        showEmpty();
    else
        selectFirst();
}

void frmLinkedFiles::cancel()
{
    // Whatever was typed is dropped and View returns on the first entry, not on the one being
    // edited.
    if (m_entries.isEmpty())
        showEmpty();
    else
        selectFirst();
}

void frmLinkedFiles::browse()
{
    // An empty setting starts the file dialog in the current directory.
    const QString dir = ReadSetting(K::App::Main, K::Section::Main, K::LinkedFilesOpenDir);
    const QString file =
        Dialogs::instance().openFileName(this, QStringLiteral("Please select an existing file."),
                                         dir.isEmpty() ? QDir::currentPath() : dir,
                                         // "*" rather than "*.*": here a file needs no extension.
                                         QStringLiteral(" All Files (*)"));
    if (file.isEmpty())
        return;
    m_location->setText(file);
    // The chosen file's folder is stored so the next Browse opens there.
    WriteSetting(K::App::Main, K::Section::Main, K::LinkedFilesOpenDir, AppPaths::folderOf(file));
}

void frmLinkedFiles::activate()
{
    const int row = m_list->currentRow();
    if (m_mode != Mode::View || row < 0 || row >= m_entries.size())
        return;
    // The window closes only when the location was handed on; a missing file leaves it open.
    if (openLocation(m_entries.at(row).location))
        accept();
}

// Hands the location to the desktop. A file that is not there is said so
// (and the window stays, to correct the entry); the desktop layer speaks for
// itself when it cannot open what is there.
bool frmLinkedFiles::openLocation(const QString& location)
{
    // A plain name becomes an absolute path against the current directory ("notes/a.txt" becomes
    // <cwd>/notes/a.txt). A file: URL becomes its local path. Any other address leaves file empty
    // and goes unchecked to OpenAddress.
    const QString name = location.trimmed();
    QString file;
    if (!isAddress(name))
        file = QFileInfo(name).absoluteFilePath();
    else if (const QUrl url(name, QUrl::TolerantMode); url.isLocalFile())
        file = url.toLocalFile();
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        Dialogs::instance().notice(
            this, QMessageBox::Information, AppInfo::programTitle(),
            QStringLiteral("The linked file \"%1\" could not be found.  It may have been moved, "
                           "renamed or deleted; use Edit to correct its location.")
                .arg(location),
            QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    OpenAddress(file.isEmpty() ? name : file, this);
    return true;
}

// Browse is visible only in Add and Edit, so Enter in the location field browses only there;
// returning true keeps the key from reaching the dialog.
bool frmLinkedFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_location && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_browse->isVisible()) {
            browse();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// In View, Esc goes on to QDialog, which rejects and closes the window.
void frmLinkedFiles::keyPressEvent(QKeyEvent* event)
{
    // Esc while an entry is typed cancels that entry, not the window.
    if (event->key() == Qt::Key_Escape && m_mode != Mode::View) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}
