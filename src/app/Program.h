#pragma once

#include <QObject>
#include <memory>

class Intro;
class MainForm;
class OutlookSession;

// The running program: the main window with its panes and subsystems
// attached to it.
class Program : public QObject
{
    Q_OBJECT
public:
    Program();
    ~Program() override;

    // Start-up; false when the program must end at once.
    bool start(Intro* splash = nullptr);

    MainForm& mainForm() { return *m_form; }
    OutlookSession& session() { return *m_session; }

    // Opens the folder location dialog for a kind (also from start-up).
    // True when the user's OK went through.
    bool askFolderLocation(const QString& kind);

private:
    void attachSession();

    std::unique_ptr<MainForm> m_form;
    std::unique_ptr<OutlookSession> m_session;
};
