/*
 * Runs the modal dialog that picks the store folder used for one kind of item, together with an
 * optional form template for new entries. The stored path and template are loaded when the dialog
 * opens and again whenever it is activated, until the person edits something; m_loading keeps
 * these loads from counting as edits. Browse lists the top folders of the session's store, and
 * each double click appends a folder name to the path and lists that folder's children, with
 * m_browsing and m_separator carrying the position between clicks. OK applies the folder to the
 * session, saves its path and then saves the template, and accepts only when every step succeeds;
 * the changed flags tell the owner what to reload.
 */
#include "prefs/frmFolderLoc.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "session/OutlookSession.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopedValueRollback>

// Browsing and resolving failures are only logged under this category; neither shows the person a
// message from here.
Q_LOGGING_CATEGORY(lcFolderLoc, "kestrova.prefs.folders")

namespace K = SettingKeys;

namespace {

// Journal folders take no template, so the four template controls are hidden and the folder label
// and path are moved down by this many twips.
constexpr int JournalShift = 800; // twips the path moves down when there is no template
// ok() refuses a primary contacts path longer than this many characters; the secondary contacts
// kind is not checked.
constexpr int LongestContactsPath = 245;

// Every value this dialog keeps goes to the Main section of the main settings, so these two
// helpers fix that place once.
QString readMain(const QString& key, const QString& fallback)
{
    return ReadSetting(K::App::Main, K::Section::Main, key, fallback);
}

bool writeMain(const QString& key, const QString& value)
{
    return WriteSetting(K::App::Main, K::Section::Main, key, value);
}

// Positions are given in twips and turned into a widget rectangle by twipsRect, so the layout here
// is fixed rather than managed by a layout.
template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

} // namespace

QString frmFolderLoc::captionOf(FolderKind kind)
{
    // The two contacts kinds have their own wording; every other kind is built from its name, e.g.
    // "Outlook " + name + " Folder Location".
    if (kind == FolderKind::Contacts2)
        return QStringLiteral("Outlook Secondary Contact Folder Location");
    if (kind == FolderKind::Contacts)
        return QStringLiteral("Outlook Contact Folder Location");
    return QStringLiteral("Outlook ") + OutlookSession::nameOf(kind) +
           QStringLiteral(" Folder Location");
}

QString frmFolderLoc::instructionOf(FolderKind kind)
{
    // The example shown to the person is the same default path that loadFromSettings falls back to
    // when nothing is stored.
    const QString example = OutlookSession::defaultPathOf(kind);
    if (kind == FolderKind::Contacts2)
        return QStringLiteral("Please specify the location of your Secondary Outlook Contacts "
                              "Folder (Example: ") +
               example + QStringLiteral(").");
    return QStringLiteral("Please specify the location of your Outlook ") +
           OutlookSession::nameOf(kind) + QStringLiteral(" Folder (Example: ") + example +
           QStringLiteral(").");
}

frmFolderLoc::frmFolderLoc(FolderKind kind, OutlookSession* session, bool startingUp,
                           QWidget* parent)
    : QDialog(parent), m_kind(kind), m_session(session), m_startingUp(startingUp)
{
    setObjectName(QStringLiteral("frmFolderLoc"));
    setWindowTitle(AppInfo::programTitle());
    if (parent)
        setWindowIcon(parent->windowIcon());
    setModal(true);
    // The size is fixed because every control is placed at an absolute twips position that the
    // dialog must hold.
    setFixedSize(twipsSize(9000, 5520));
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    m_instructions = place(new QLabel(this), "lblInstructions", 120, 120, 8760, 600);
    m_instructions->setWordWrap(true);
    m_instructions->setText(
        QStringLiteral("Please specify the Outlook eMail Folder to be monitored.") +
        QStringLiteral("You can browse your currently configured Outlook Folders and select "
                       "your ") +
        QStringLiteral("desired folder by double clicking it on the list."));
    m_browseFolders = place(new QPushButton(QStringLiteral("Browse Outlook Folders"), this),
                            "cmdBrowseFolders", 120, 780, 2400, 375);
    m_folderList = place(new QListWidget(this), "FolderList", 120, 1230, 8760, 1470);
    m_folderList->setSortingEnabled(true);
    // Nothing on the screen captions the list: screen readers get a name.
    m_folderList->setAccessibleName(QStringLiteral("Folders of the store"));
    m_folderLabel = place(new QLabel(this), "lblFolderLoc", 120, 2820, 8760, 465);
    m_folderLabel->setWordWrap(true);
    m_folderPath = place(new QLineEdit(this), "txtFolderLoc", 120, 3300, 8760, 315);
    m_customLabel = place(new QLabel(QStringLiteral("Using Custom Forms ..."), this),
                          "lblCustomFolder", 120, 3780, 8760, 255);
    m_custom = place(new QCheckBox(QStringLiteral("Please instruct Kestrova to use the following "
                                                  "Template when creating new entries in this "
                                                  "folder."),
                                   this),
                     "chkCustomFolder", 120, 4035, 8760, 300);
    m_template = place(new QLineEdit(this), "txtTemplate", 120, 4380, 7560, 315);
    m_browseTemplate = place(new QPushButton(QStringLiteral("Browse"), this), "cmdBrowseOFT", 7800,
                             4380, 1080, 315);
    m_cancel =
        place(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 6480, 4950, 1140, 405);
    m_ok = place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 7740, 4950, 1140, 405);
    m_ok->setDefault(true);

    // The move is made after the geometry was set, so the shift adds to the twips positions given
    // above.
    if (m_kind == FolderKind::Journal) {
        for (QWidget* w :
             {static_cast<QWidget*>(m_customLabel), static_cast<QWidget*>(m_custom),
              static_cast<QWidget*>(m_template), static_cast<QWidget*>(m_browseTemplate)})
            w->hide();
        for (QWidget* w :
             {static_cast<QWidget*>(m_folderLabel), static_cast<QWidget*>(m_folderPath)})
            w->move(w->x(), w->y() + twipsToPixelsY(JournalShift, this));
    }

    connect(m_browseFolders, &QPushButton::clicked, this, &frmFolderLoc::browseFolders);
    connect(m_folderList, &QListWidget::itemDoubleClicked, this, &frmFolderLoc::openRow);
    connect(m_browseTemplate, &QPushButton::clicked, this, &frmFolderLoc::browseTemplate);
    connect(m_ok, &QPushButton::clicked, this, &frmFolderLoc::ok);
    connect(m_cancel, &QPushButton::clicked, this, &frmFolderLoc::cancel);
    // Whatever changes the boxes after they were loaded (typing, browsing
    // the folders, choosing a template) is the person's input.
    const auto edited = [this] {
        if (!m_loading)
            m_edited = true;
    };
    connect(m_folderPath, &QLineEdit::textChanged, this, edited);
    connect(m_template, &QLineEdit::textChanged, this, edited);
    connect(m_custom, &QCheckBox::toggled, this, edited);
    // Called last so every control exists and the edited connections are in place, with m_loading
    // keeping this first load from marking the dialog as edited.
    loadFromSettings();
}

QString frmFolderLoc::kind() const
{
    return OutlookSession::nameOf(m_kind);
}

bool frmFolderLoc::event(QEvent* event)
{
    // An activation shows the stored values again, but never over what the
    // person has typed or chosen: the file dialog of Browse and the message
    // boxes close over this one and activate it too.
    if (event->type() == QEvent::WindowActivate && !m_edited)
        loadFromSettings();
    return QDialog::event(event);
}

void frmFolderLoc::loadFromSettings()
{
    // The rollback puts m_loading back to its previous value on every way out of this function, so
    // the flag cannot stay stuck on.
    const QScopedValueRollback<bool> loading(m_loading, true);
    m_folderPath->setText(
        readMain(OutlookSession::pathKeyOf(m_kind), OutlookSession::defaultPathOf(m_kind)));
    setWindowTitle(captionOf(m_kind));
    m_folderLabel->setText(instructionOf(m_kind));
    const QString templatePath = readMain(OutlookSession::templateFileOf(m_kind), QString());
    m_template->setText(templatePath);
    // A stored template ticks the box, but an empty one leaves the box as it was rather than
    // clearing it.
    if (!templatePath.isEmpty())
        m_custom->setChecked(true);
}

// Fills the list with the children of parent, or with the store's top folders when parent is null;
// with no session or store that gives an empty list.
void frmFolderLoc::listFolders(outlook::Folder* parent)
{
    m_folderList->clear();
    outlook::PimStore* names = m_session ? m_session->nameSpace() : nullptr;
    const int count = parent ? parent->folderCount() : (names ? names->folderCount() : 0);
    // Folders are counted from 1, and each row keeps its folder's index in UserRole because
    // sorting reorders the rows, so a row's position is not its index.
    for (int i = 1; i <= count; ++i) {
        outlook::Folder* folder = parent ? parent->folder(i) : names->folder(i);
        auto* row = new QListWidgetItem(folder->name());
        row->setData(Qt::UserRole, i);
        m_folderList->addItem(row);
    }
    // Remembers which folder the listed rows belong to, so openRow can look up a double-clicked
    // row among the right children.
    m_browsing = parent;
}

void frmFolderLoc::browseFolders()
{
    outlook::PimStore* names = m_session ? m_session->nameSpace() : nullptr;
    if (names && names->folderCount() > 0)
        listFolders(nullptr);
    m_browsing = nullptr;
    // Clearing the path starts a new one at the top level; since this is not a load, it also marks
    // the dialog as edited.
    m_folderPath->clear();
    m_separator.clear();
    // The list may have been disabled when an earlier browse reached a folder without children.
    m_folderList->setEnabled(true);
}

void frmFolderLoc::openRow(QListWidgetItem* row)
{
    if (!row || !m_session || !m_session->nameSpace())
        return;
    try {
        const int index = row->data(Qt::UserRole).toInt();
        outlook::Folder* folder =
            m_browsing ? m_browsing->folder(index) : m_session->nameSpace()->folder(index);
        // The first level has an empty separator, so a path grows as "Personal Folders", then
        // "Personal Folders/Contacts".
        m_folderPath->setText(m_folderPath->text() + m_separator + folder->name());
        // A folder with no children ends the path, so the list is disabled until Browse starts
        // over.
        if (folder->folderCount() == 0) {
            m_folderList->setEnabled(false);
            return;
        }
        listFolders(folder);
        // Set only after the list moves one level down, so every later name is joined with a
        // slash.
        m_separator = QStringLiteral("/");
    } catch (const std::exception& error) {
        qCWarning(lcFolderLoc) << "browsing failed:" << error.what();
    }
}

void frmFolderLoc::browseTemplate()
{
    // The file dialog starts in the folder last used for a template, or in the current directory
    // when none is stored.
    const QString dir = readMain(QString::fromLatin1(K::FileOpenDir), QString());
    const QString file = Dialogs::instance().openFileName(
        this, QStringLiteral("Please select an existing Outlook Form Template File"),
        dir.isEmpty() ? QDir::currentPath() : dir,
        QStringLiteral(" Outlook Form Template Files (*.Oft *.oft)"));
    if (file.isEmpty())
        return;
    // Keeps the folder part with its trailing slash, e.g. "/home/a/form.oft" stores "/home/a/"; a
    // name without a slash stores an empty text.
    writeMain(QString::fromLatin1(K::FileOpenDir),
              file.left(file.lastIndexOf(QLatin1Char('/')) + 1));
    m_template->setText(file);
}

bool frmFolderLoc::applyFolder(const QString& path)
{
    // Any std::exception raised while resolving or switching the folder passes to the handler in
    // ok(), which reports the path as not found.
    outlook::Folder* folder = m_session->resolveFolderPath(path);
    if (m_kind == FolderKind::Contacts || m_kind == FolderKind::Contacts2) {
        // The folder is switched only once its identifiers are known to be
        // usable, so a refusal leaves the working folder and its prefix as
        // they were.
        QString prefix;
        // On refusal nothing has been changed or saved, and the dialog stays open.
        if (!m_session->computeEntryIdPrefix(folder, prefix))
            return false;
        m_session->setContactsFolder(folder, m_kind, path, prefix);
        // The changed flags are set once the session has switched, so a failed save that follows
        // still leaves the owner told of the switch.
        m_contactsChanged = true;
    } else {
        m_session->setFolder(m_kind, folder, path);
        if (m_kind == FolderKind::Tasks)
            m_tasksChanged = true;
        else if (m_kind == FolderKind::Calendar)
            m_calendarChanged = true;
    }
    // The path is saved only after the session accepted the folder, so a saved path always names a
    // folder that resolved.
    if (!writeMain(OutlookSession::pathKeyOf(m_kind), path)) {
        unsaved();
        return false;
    }
    return true;
}

bool frmFolderLoc::applyTemplate()
{
    const QString key = OutlookSession::templateFileOf(m_kind);
    const QString templatePath = m_template->text();
    // An unticked box clears any stored template, whatever text is left in the template box.
    if (!m_custom->isChecked()) {
        if (!writeMain(key, QString())) {
            unsaved();
            return false;
        }
        return true;
    }
    // A ticked box with an empty template box writes nothing, so the stored template keeps its
    // value.
    if (templatePath.isEmpty())
        return true;
    if (!QFileInfo(templatePath).isFile()) {
        Dialogs::instance().notice(this, QMessageBox::Information, AppInfo::programTitle(),
                                   QStringLiteral("The template file that you specified was not "
                                                  "found."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        m_template->setFocus();
        return false;
    }
    if (!writeMain(key, templatePath)) {
        unsaved();
        return false;
    }
    return true;
}

void frmFolderLoc::unsaved()
{
    // The folder is in use already; only remembering it failed. The dialog
    // stays open with the person's input so OK can try again.
    Dialogs::instance().notice(
        this, QMessageBox::Warning, AppInfo::programTitle(),
        QStringLiteral("The %1 could not be saved in the settings file \"%2\".  Please check "
                       "that the file can be written, then press OK again.")
            .arg(captionOf(m_kind), QDir::toNativeSeparators(SettingsFilePath())),
        QMessageBox::Ok, QMessageBox::Ok);
}

void frmFolderLoc::ok()
{
    const QString path = m_folderPath->text();
    // Checked before any session work, so a path that is too long changes nothing and leaves the
    // dialog open for editing.
    if (m_kind == FolderKind::Contacts && path.size() > LongestContactsPath) {
        ShowMessageBox(false, false, false, true, QStringLiteral("Properties"),
                       QStringLiteral("Building the KT Contacts Database"),
                       QStringLiteral("This folder specification will result in a KT Database "
                                      "file name in excess of the Windows ") +
                           QStringLiteral("long file name limit ... Please move and/or rename "
                                          "some of your Outlook folders."));
        return;
    }
    try {
        // A missing session goes through the same failure path as a folder that cannot be
        // resolved.
        if (!m_session)
            throw std::runtime_error("no session");
        // The folder is applied and saved before the template, so if the template step fails the
        // new folder stays in use and a second OK applies it again.
        if (!applyFolder(path))
            return;
        if (!applyTemplate())
            return;
    } catch (const std::exception& error) {
        qCWarning(lcFolderLoc) << "folder" << kind() << path << "not resolved:" << error.what();
        failed(path);
        return;
    }
    // Recorded before accept() so the owner can tell a completed choice from a dialog closed in
    // another way.
    m_succeeded = true;
    accept();
}

void frmFolderLoc::failed(const QString& path)
{
    const bool journal = m_kind == FolderKind::Journal;
    // During start-up and for the Journal kind no message is shown; the dialog simply closes as
    // rejected.
    if (!journal && !m_startingUp) {
        Dialogs::instance().notice(
            this, QMessageBox::Information, AppInfo::programTitle(),
            QStringLiteral("Your Outlook '%1' Folder could not be found.  Please check your "
                           "response ... '%2' ... to be sure it is valid.  \r\n\r\nStart "
                           "Outlook and verify its correct location.  Also, consult the Kestrova "
                           "Help file.")
                .arg(kind(), path),
            QMessageBox::Ok, QMessageBox::Ok);
    }
    // A Journal folder that cannot be resolved is stored as "None Specified"; whether that write
    // succeeds is not checked.
    if (journal)
        writeMain(QString::fromLatin1(K::JournalFolder), QStringLiteral("None Specified"));
    reject();
}

void frmFolderLoc::cancel()
{
    // Clears any earlier success, so a dialog closed through Cancel never reports a chosen folder.
    m_succeeded = false;
    reject();
}
