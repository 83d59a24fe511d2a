/*
 * Builds the whole program under test on a session directory. The constructor fixes the clock and
 * the settings, tests then add contacts and items through store or addContact, and start() creates
 * the Program, installs the RecordingPresenter in place of item windows and waits for the main
 * window. The accessors reach the panes and find the main window's widgets by object name, and the
 * static helpers read list rows back as text. Teardown destroys the program before uninstalling
 * the presenter and restoring the clock.
 */
#pragma once

#include "PlannerStore.h"
#include "app/Program.h"
#include "calendar/CalendarPane.h"
#include "calendar/ContactLinks.h"
#include "calendar/TaskPane.h"
#include "contacts/CurrentContact.h"
#include "core/Clock.h"
#include "frame/MainForm.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Presenter.h"
#include "session/SessionFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QtTest>
#include <memory>
#include <vector>

// What the program asked to show and print, instead of item windows.
class RecordingPresenter final : public outlook::Presenter
{
public:
    void displayItem(const std::shared_ptr<outlook::Item>& item) override { shown.push_back(item); }
    void displayOccurrence(const std::shared_ptr<outlook::AppointmentItem>& item,
                           const QDateTime& start) override
    {
        shown.push_back(item);
        occurrences.push_back(start);
    }
    void displayFolder(outlook::Folder* folder) override { folders.push_back(folder); }
    void printOut(const std::shared_ptr<outlook::Item>& item) override { printed.push_back(item); }
    // Closing a store needs no record.
    void storeClosing(const outlook::PimStore&) override {}

    // Each display call appends here, so shown.back() is the item opened last; displayOccurrence
    // also appends its start to occurrences.
    std::vector<std::shared_ptr<outlook::Item>> shown;
    std::vector<std::shared_ptr<outlook::Item>> printed;
    std::vector<QDateTime> occurrences; // of displayOccurrence, in order
    std::vector<outlook::Folder*> folders;
};

// A store with contacts, tasks and events written before the program starts
// at a fixed moment, then the whole program started on it. Item windows are
// replaced by a recorder.
class PlannerFixture
{
public:
    static QDate today() { return QDate(2026, 3, 10); }

    SessionFixture session;
    // Initialised after session because it is declared after it, so session.root is ready; keep
    // this member order.
    PlannerStore store{session.root};
    RecordingPresenter presenter;
    // Null until start(); form() and the other accessors dereference it.
    std::unique_ptr<Program> program;

    // The program reads the store and settings at start-up, so the clock and settings are set
    // here, ahead of any data the test writes and of start().
    explicit PlannerFixture(const QTime& time = QTime(10, 0))
    {
        Clock::setNow(QDateTime(today(), time));
        SessionFixture::writePaths();
        const QString notes = session.dir.filePath("notes") + "/";
        QDir().mkpath(notes);
        // Points the notes setting at a file in the session's own notes directory.
        WriteSetting("Kestrova", "Main", "Notes DB File", notes + "QN Contact Notes.isd");
    }
    ~PlannerFixture()
    {
        // The program goes first, while the presenter is still installed and the clock still
        // fixed.
        program.reset();
        outlook::Presenter::install(nullptr);
        Clock::reset();
    }

    void addContact(const QString& uid, const QString& fileAs, const QString& company)
    {
        auto contact = outlook::ContactItem::create(store.folder("Contacts"), uid);
        contact->setFileAs(fileAs);
        contact->setFullName(fileAs);
        contact->setCompanyName(company);
        contact->save();
    }

    bool start()
    {
        program = std::make_unique<Program>();
        // Installed after the Program is made and before it starts, so every item window the
        // program asks for reaches the recorder.
        outlook::Presenter::install(&presenter);
        if (!program->start())
            return false;
        form().activateWindow();
        // True only once the main window is active, so key and mouse events from tests reach it.
        return QTest::qWaitForWindowActive(&form());
    }

    MainForm& form() { return program->mainForm(); }
    TaskPane& tasks() { return program->taskPane(); }
    CalendarPane& calendar() { return program->calendarPane(); }
    ContactLinks& links() { return program->contactLinks(); }
    template <typename W> W* find(const QString& name)
    {
        // Searches all descendants of the main window; a missing name only warns and gives null.
        W* widget = form().findChild<W*>(name);
        if (!widget)
            qWarning() << "no widget" << name;
        return widget;
    }
    QListWidget* taskList() { return find<QListWidget>("TaskEntryList"); }
    QListWidget* calList() { return find<QListWidget>("CalEntryList"); }
    QComboBox* taskStatus() { return find<QComboBox>("TaskStatus"); }
    QComboBox* calDate() { return find<QComboBox>("CalDate"); }
    QListWidget* contList() { return find<QListWidget>("ContList"); }
    QAction* action(const char* name) { return form().menus().action(QString::fromLatin1(name)); }

    static QStringList lines(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    // The subjects a list shows (the text after the last two spaces), sorted.
    static QStringList subjects(const QListWidget* list)
    {
        QStringList result;
        for (const QString& line : lines(list))
            result << line.section(QStringLiteral("  "), -1);
        result.sort();
        return result;
    }
    void selectRow(QListWidget* list, const QString& subject)
    {
        for (int i = 0; i < list->count(); ++i) {
            // Takes the first row whose line ends with the subject after its two-space separator.
            if (list->item(i)->text().endsWith(QStringLiteral("  ") + subject)) {
                list->setCurrentRow(i);
                return;
            }
        }
        // QFAIL returns from this helper only, so the calling test keeps running after the failure
        // is recorded.
        QFAIL(qPrintable("no row for " + subject));
    }
    void selectContact(const QString& fileAs)
    {
        // Rows are matched on their whole text.
        const auto rows = contList()->findItems(fileAs, Qt::MatchExactly);
        QVERIFY2(!rows.isEmpty(), qPrintable(fileAs));
        contList()->setCurrentItem(rows.first());
    }
    int filesIn(const QString& folder) const { return session.filesIn(folder); }
};
