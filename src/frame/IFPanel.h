#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;

// The input panel: a borderless strip with one line of text that the note
// commands use to ask for a name. While it is open the rest of the main window
// is locked. The field carries in its tag which command asked.
class IFPanel : public QFrame
{
    Q_OBJECT
public:
    explicit IFPanel(QWidget* parent);

    // Lock and unlock the rest of the window (frames and top menus).
    void setLocker(std::function<void(bool locked)> locker) { m_locker = std::move(locker); }

    // Places the panel over `anchor` and opens it for `command`.
    void open(const QString& command, const QString& text, const QWidget* anchor);
    void close();

    QString command() const;
    QLineEdit* field() const { return m_field; }
    bool isLocked() const { return m_locked; }

signals:
    void accepted(const QString& command, const QString& text);
    void cancelled(const QString& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lock(bool locked);
    void enter();

    QLineEdit* m_field;
    QLabel* m_hint;
    std::function<void(bool)> m_locker;
    bool m_locked = false;
    bool m_keyHandled = false;
};
