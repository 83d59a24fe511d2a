#pragma once

#include "frame/MainFormControls.h"
#include "frame/MainFormHooks.h"
#include "frame/MainMenus.h"
#include "frame/ResizeRules.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class IFPanel;
class Intro;

// The program's one long-lived window: its frame, geometry and resize rules,
// menus, the tool button dispatch, the day-change timer and the orderly
// start-up and shutdown. The panes attach to the controls and to the hooks.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // Runs the load steps, shows the window and loads the contact lists.
    // False when start-up found that the program must end.
    bool start(Intro* splash = nullptr);

    MainFormHooks& hooks() { return m_hooks; }
    MainFormControls& controls() { return m_controls; }
    MainMenus& menus() { return m_menus; }
    IFPanel* inputPanel() const { return m_inputPanel; }

    // A command of the tool button array.
    void setToolCommand(Tool tool, std::function<void()> command);
    void dispatchToolButton(Tool tool);

    // Marks set by other windows, acted on at the next activation.
    void markNotesMoved() { m_notesMoved = true; }
    void markTrackerClosed() { m_trackerClosed = true; }
    bool isStartingUp() const { return m_startingUp; }
    // True once the window has been shown and activated for the first time.
    bool hasBeenShown() const { return !m_firstActivation; }

    // The working area (below the menus) in twips.
    int formWidth() const;
    int formHeight() const;
    void setFormSize(int widthTwips, int heightTwips);

    // Locks or unlocks the frames and top menus (the input panel's lock).
    void setLocked(bool locked);

    // Name of the e-mail template for captions: "None" when unset, else the
    // file name less its extension.
    static QString emailTemplateName(const QString& setting);
    void showEmailTemplateName(const QString& setting);

    // The frame captions for a horizon of days.
    static QString horizonCaption(const QString& base, double days);

signals:
    // Start-up reads the settings: each pane reads its own.
    void loading();
    // Each activation, before the first one's work: panes re-read what the
    // preferences may have changed.
    void activating();
    // The activation after notes were moved or the tracker closed: act as if
    // the selected contact were clicked again.
    void reselectRequested();
    // The date changed while the program ran.
    void dayChanged();
    // Shutdown: let go of every store item, the session last.
    void releasingOutlook();

public slots:
    void saveScreenSizeAndLocation();
    void printerSetup();
    void helpContents();
    void about();
    void exitProgram();
    void dayChangeTick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool load();
    void firstActivation();
    void onActivated();
    void applyResizeRules();
    void saveGeometrySettings();
    void connectOwnCommands();
    void checkEdits();
    int menuHeight() const;
    int controlDim(const QString& control, ResizeRules::Dim dim) const;
    int setControlDim(const QString& control, ResizeRules::Dim dim, int twips);

    MainFormControls m_controls;
    MainMenus m_menus;
    MainFormHooks m_hooks;
    ResizeRules m_resize;
    IFPanel* m_inputPanel = nullptr;
    QPointer<Intro> m_splash;
    QTimer m_dayTimer;
    QHash<int, std::function<void()>> m_toolCommands;

    bool m_firstActivation = true;
    bool m_minimisedRestore = false;
    bool m_startingUp = false;
    bool m_notesMoved = false;
    bool m_trackerClosed = false;
    bool m_closing = false;
    QString m_savedWidthText;
    QDate m_lastDay;
};
