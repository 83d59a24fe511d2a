#pragma once

#include "prefs/PrefsControls.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>

enum class FolderKind;
class OutlookSession;

// The preferences dialog: the note printing layout, the folder locations,
// the notes file, the task and calendar horizons, the four phone slots, the
// contact link options, e-mail addressing, note dating and time stamps, the
// envelope defaults and the settings of this installation. Apply writes the
// settings; the folder, notes-file and horizon buttons act at once.
//
// The dialog knows no pane: whoever opens it sets the hooks, each of which
// does nothing when unset.
class LMPrefs : public QDialog
{
    Q_OBJECT
public:
    explicit LMPrefs(OutlookSession* session, QWidget* parent = nullptr);
    ~LMPrefs() override;

    // The horizon was saved: the pane re-reads it and shows it in its caption.
    std::function<void()> taskHorizonChanged;
    std::function<void()> calendarHorizonChanged;
    // The link, e-mail, note dating and drag settings were saved (Apply):
    // the parts that keep them re-read them and reword their captions.
    std::function<void()> settingsApplied;
    // "Notes DB File" names a new file: save the shown note, close the open
    // notes file and open the one the setting names. False when it cannot
    // be opened.
    std::function<bool()> reopenNotesFile;
    // Chooses a folder (the store root); an empty answer means cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)>
        chooseFolder;
    // Runs a dialler test; true when the program could be started.
    std::function<bool(const QString& program, const QStringList& arguments)> runDialler;

    // What the owner acts on once the dialog has closed.
    bool contactsFolderChanged() const { return m_contactsChanged; }
    bool tasksFolderChanged() const { return m_tasksChanged; }
    bool calendarFolderChanged() const { return m_calendarChanged; }
    bool notesFileChanged() const { return m_notesFileChanged; }

    // The seventeen contact properties a phone slot can show.
    static QStringList phoneChoices();
    // The sync command while none was ever saved.
    static QString defaultSyncCommand() { return QStringLiteral("vdirsyncer sync"); }

public slots:
    void apply();
    void cancel();
    void setNotesFile();
    void askTaskHorizon();
    void askCalendarHorizon();
    void openFolderDialog(FolderKind kind);
    void chooseHeaderFont();
    void chooseStoreRoot();
    void testDialler();
    // Fills the time stamp list from the current moment, keeping the chosen
    // position.
    void fillFormats();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void load();
    void showExample();
    void envelopeSizeChosen(const QString& name);
    void linkCompanyToggled(bool on);
    void userAddressChanged();
    bool askHorizon(const char* key, const QString& fallback, const QString& title,
                    const QString& message, const QString& label);
    bool checkLocalSettings();
    bool checkPhones();
    bool writeAll(const QList<std::tuple<const char*, const char*, QString>>& values);
    void reportUnsaved();
    void refuse(QWidget* control, const QString& message);

    OutlookSession* m_session;
    PrefsControls m_c;
    bool m_loading = false;
    bool m_edited = false; // the person changed a control since it was loaded
    bool m_contactsChanged = false;
    bool m_tasksChanged = false;
    bool m_calendarChanged = false;
    bool m_notesFileChanged = false;
};
