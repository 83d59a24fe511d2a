/*
 * Builds the full-screen editor's seven-panel status bar and keeps its date, time and lock panels
 * current. The constructor creates the labels, fills in the text that never changes, and starts a
 * one-second timer that calls refresh. A lock panel takes its state from the kernel's keyboard
 * lights under /sys/class/leds when the machine shows any, and otherwise from the toggles that
 * lockKeyPressed keeps. A lit lock shows as an enabled label, an unlit one as a disabled label.
 */
#include "editor/EditorStatusBar.h"

#include "core/Clock.h"
#include "core/DateForms.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <optional>

namespace {

// The keyboard's lock lights as the kernel shows them (any keyboard lit
// counts); nothing when the machine shows none (a remote or virtual display).
std::optional<bool> ledState(const QString& suffix)
{
    // Each keyboard has its own directory ending in "::" and the suffix, so several may match.
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList names =
        leds.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return std::nullopt;
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        // A brightness file that fails to open counts as unlit; the first file reading above 0
        // answers true at once.
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

} // namespace

EditorStatusBar::EditorStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMargin(1);
        m_panels[size_t(i)] = label;
        // Only Panel1 stretches with the window; the other six are permanent widgets packed to the
        // right.
        if (i == 0)
            addWidget(label, 1);
        else
            addPermanentWidget(label);
    }
    m_panels[3]->setText(QStringLiteral("CAPS"));
    m_panels[4]->setText(QStringLiteral("NUM"));
    // Panel7 is given room for a font text of this length in the bar's own font.
    m_panels[6]->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Times New Roman, 10.")));
    setOverwrite(false);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &EditorStatusBar::refresh);
    m_timer.start();
    refresh();
}

QLabel* EditorStatusBar::panel(int number) const
{
    if (number < 1 || number > 7)
        return nullptr;
    return m_panels[size_t(number - 1)];
}

void EditorStatusBar::setTitle(const QString& title)
{
    m_panels[0]->setText(title);
}

void EditorStatusBar::setFontText(const QString& text)
{
    m_panels[6]->setText(text);
}

void EditorStatusBar::setOverwrite(bool overwrite)
{
    m_panels[5]->setText(overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void EditorStatusBar::lockKeyPressed(int key)
{
    // Each press flips the remembered state. It only shows where ledState finds no lights, and it
    // drifts from the keyboard if a press goes unseen.
    if (key == Qt::Key_CapsLock)
        m_capsSeen = !m_capsSeen;
    else if (key == Qt::Key_NumLock)
        m_numSeen = !m_numSeen;
    refresh();
}

void EditorStatusBar::light(QLabel* panel, bool on)
{
    panel->setEnabled(on);
}

void EditorStatusBar::refresh()
{
    const QDateTime now = Clock::now();
    m_panels[1]->setText(DateForms::shortDate(now.date()));
    m_panels[2]->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    // value_or falls back to the followed presses only when the machine shows no lock lights at
    // all.
    light(m_panels[3], ledState(QStringLiteral("capslock")).value_or(m_capsSeen));
    light(m_panels[4], ledState(QStringLiteral("numlock")).value_or(m_numSeen));
}
