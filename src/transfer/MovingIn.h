#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class MainForm;
class OutlookSession;

// File > "Import..." and "Export...": address books and calendars of other
// programs into the program's folders, and the folders out into one file
// each. Every question goes through the Dialogs seam.
class MovingIn : public QObject
{
    Q_OBJECT
public:
    MovingIn(MainForm& form, OutlookSession& session);

    // Connects the two File menu items.
    void attach();

    // The menu commands: a file dialog, then the work.
    void importFile();
    void exportFile();

    // The work itself. Import: the items of files into the folders of
    // their kinds, progress shown while it runs, then the summary; false
    // when nothing was imported. Export: the contacts (a .vcf name) or the
    // calendar's events and the tasks (any other name) into fileName,
    // replacing a file that is there only after the person's Yes.
    bool importFiles(const QStringList& files);
    bool exportTo(const QString& fileName, bool contacts);

    // Called after an import added items, so the panes show them.
    std::function<void()> imported;

private:
    MainForm& m_form;
    OutlookSession& m_session;
};
