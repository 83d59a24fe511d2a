/*
 * Connects File > Import and File > Export to the transfer code. Importing goes from a file dialog
 * to importFiles. That aims an ItemImport at the session's contacts, tasks and calendar folders,
 * reads the files under a busy pointer, writes the pending items (with a progress window from 20
 * items on) and shows the summary. The imported callback runs only when items were added.
 * Exporting offers a three-way choice and a save dialog with a suggested name. exportTo then asks
 * before replacing a file and calls exportContacts or exportCalendar.
 */
#include "transfer/MovingIn.h"

#include "core/BusyPointer.h"
#include "core/Dialogs.h"
#include "frame/MainForm.h"
#include "frame/MainMenus.h"
#include "session/OutlookSession.h"
#include "transfer/data/ItemExport.h"
#include "transfer/data/ItemImport.h"
#include "transfer/data/TransferLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

namespace {

// The titles of every import and export dialog.
const QString importTitle = QStringLiteral("Import");
const QString exportTitle = QStringLiteral("Export");

// Below this many items an import is over before a progress window would
// be read.
constexpr int progressFrom = 20;

} // namespace

// Only references are kept, so the form and the session must outlive this object.
MovingIn::MovingIn(MainForm& form, OutlookSession& session) : m_form(form), m_session(session) {}

void MovingIn::attach()
{
    // Until attach runs, the menu items do not reach this object.
    m_form.menus().connectItem(MenuItem::FileImport, this, &MovingIn::importFile);
    m_form.menus().connectItem(MenuItem::FileExport, this, &MovingIn::exportFile);
}

void MovingIn::importFile()
{
    const QString file = Dialogs::instance().openFileName(
        &m_form, QStringLiteral("Import Contacts, Events and Tasks"), QDir::homePath(),
        QStringLiteral("Address books and calendars (*.vcf *.ics);;Address books (*.vcf);;"
                       "Calendars (*.ics);;All files (*)"));
    // An empty name is a cancelled dialog; nothing happens.
    if (!file.isEmpty())
        importFiles({file});
}

bool MovingIn::importFiles(const QStringList& files)
{
    transfer::ImportTargets targets;
    // A folder that is not open stays null; ItemImport then lists its items as skipped with the
    // reason.
    targets.contacts = m_session.contactsFolder();
    targets.tasks = m_session.tasksFolder();
    targets.calendar = m_session.calendarFolder();
    transfer::ItemImport import(targets);
    bool read = false;
    {
        // Scoped so the busy pointer is gone before a warning appears.
        BusyPointer busy;
        read = import.read(files);
    }
    if (!read) {
        Dialogs::instance().notice(&m_form, QMessageBox::Warning, importTitle, import.error(),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // The store is written from this thread (its objects are the panes'
    // too); the progress window keeps the program answering meanwhile.
    std::unique_ptr<QProgressDialog> progress;
    // Example: 19 pending items show no window, and the callback below always answers true.
    if (import.pending() >= progressFrom) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("Importing..."), QStringLiteral("Stop"), 0, import.pending(), &m_form);
        progress->setWindowTitle(importTitle);
        // Window-modal blocks only the form while the window runs.
        progress->setWindowModality(Qt::WindowModal);
        // Zero shows the window at once instead of after QProgressDialog's usual delay.
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    // done is the number saved so far; the total is known from the dialog's range. Answering false
    // makes write take back everything saved.
    const bool written = import.write([&](int done, int) {
        if (!progress)
            return true;
        progress->setValue(done);
        return !progress->wasCanceled();
    });
    // Closed before any notice so the two windows do not overlap.
    progress.reset();
    if (!written) {
        qCWarning(lcTransfer) << "import taken back:" << import.error();
        Dialogs::instance().notice(&m_form, QMessageBox::Warning, importTitle, import.error(),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // Only when something was added, and only if a callback was set.
    if (import.summary().added() > 0 && imported)
        imported();
    // The summary shows even when every item was already present or skipped.
    Dialogs::instance().notice(&m_form, QMessageBox::Information, importTitle,
                               import.summary().text().trimmed(), QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

void MovingIn::exportFile()
{
    // Index 2, Cancel, is the default; any answer other than 0 or 1 ends the command.
    const int what = Dialogs::instance().choose(
        &m_form, exportTitle, QStringLiteral("What would you like to export?"),
        {QStringLiteral("Contacts"), QStringLiteral("Calendar and Tasks"),
         QStringLiteral("Cancel")},
        2);
    if (what != 0 && what != 1)
        return;
    const bool contacts = what == 0;
    // The suggested name lies in the home folder and matches the chosen kind.
    const QString file = Dialogs::instance().saveFileName(
        &m_form, contacts ? QStringLiteral("Export Contacts") : QStringLiteral("Export Calendar"),
        QDir::home().filePath(contacts ? QStringLiteral("contacts.vcf")
                                       : QStringLiteral("calendar.ics")),
        contacts ? QStringLiteral("Address books (*.vcf)") : QStringLiteral("Calendars (*.ics)"));
    if (!file.isEmpty())
        exportTo(file, contacts);
}

bool MovingIn::exportTo(const QString& fileName, bool contacts)
{
    // The default button is No, so Enter keeps the existing file.
    if (QFileInfo::exists(fileName)) {
        const auto answer = Dialogs::instance().notice(
            &m_form, QMessageBox::Question, exportTitle,
            QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                .arg(QDir::toNativeSeparators(fileName)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    QString error;
    // -1 marks failure; it stays -1 with error set when a needed folder is not open.
    int count = -1;
    {
        BusyPointer busy;
        // A calendar export needs both the calendar and the tasks folder open.
        if (contacts && m_session.contactsFolder())
            count = transfer::exportContacts(*m_session.contactsFolder(), fileName, error);
        else if (!contacts && m_session.calendarFolder() && m_session.tasksFolder())
            count = transfer::exportCalendar({m_session.calendarFolder(), m_session.tasksFolder()},
                                             fileName, error);
        else
            error = QStringLiteral("The folder to export is not open.");
    }
    // Zero items is a success and is reported as "0 contacts were written".
    if (count < 0) {
        Dialogs::instance().notice(&m_form, QMessageBox::Warning, exportTitle, error,
                                   QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    Dialogs::instance().notice(&m_form, QMessageBox::Information, exportTitle,
                               (contacts
                                    ? QStringLiteral("%1 contacts were written to \"%2\".")
                                    : QStringLiteral("%1 events and tasks were written to \"%2\"."))
                                   .arg(count)
                                   .arg(QDir::toNativeSeparators(fileName)),
                               QMessageBox::Ok, QMessageBox::Ok);
    return true;
}
