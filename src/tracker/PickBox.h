#pragma once

#include <QComboBox>
#include <functional>

// A drop-down that refreshes its list just before it opens, and optionally
// takes no typing at all (a key press neither edits nor jumps to an entry),
// so that its value only ever comes from a pick.
class PickBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PickBox(QWidget* parent = nullptr);

    std::function<void()> beforePopup;
    void setDiscardKeys(bool discard) { m_discardKeys = discard; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_discardKeys = false;
};
