/*
 * Provides a raised frame that holds a one-line field and a hint, and stays hidden until open.
 * open stores the asking command in the field's "tag" property, optionally moves the panel over an
 * anchor, locks the rest of the window through the locker callback and focuses the field. An event
 * filter on the field turns Esc into close plus cancelled. It turns Enter or Return into enter,
 * which refuses empty text with a notice, or else closes the panel and emits accepted with the
 * command and the text. A focus loss only unlocks after a handled key or while locked; otherwise
 * it counts as Enter.
 */
#include "frame/IFPanel.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

IFPanel::IFPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("IFPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    resize(twipsSize(8295, 675));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("InputField"));
    m_field->setGeometry(twipsRect(60, 60, 4665, 300));
    m_field->installEventFilter(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblInputHint"));
    m_hint->setText(
        QStringLiteral("* Press the [Enter] key when you are finished ... Press [Esc] to cancel."));
    m_hint->setGeometry(twipsRect(60, 390, 8100, 255));
    hide();
}

QString IFPanel::command() const
{
    // Before the first open the property is unset, and this returns an empty string.
    return m_field->property("tag").toString();
}

void IFPanel::open(const QString& command, const QString& text, const QWidget* anchor)
{
    m_field->setProperty("tag", command);
    m_field->setText(text);
    if (anchor) {
        // Over the anchor: 150 twips below its top, 700 right of its left.
        const QPoint origin = anchor->mapTo(parentWidget(), QPoint(0, 0));
        const int width = twipsToPixelsX(7000, this);
        setGeometry(origin.x() + twipsToPixelsX(700, this), origin.y() + twipsToPixelsY(150, this),
                    width, height());
        m_field->setGeometry(twipsRect(60, 60, 6840, 300, this));
        m_hint->setGeometry(twipsRect(60, 390, 6840, 255, this));
    }
    // Cleared on each opening, so the filter judges this opening's first focus loss afresh.
    m_keyHandled = false;
    show();
    raise();
    lock(true);
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

void IFPanel::close()
{
    hide();
    lock(false);
}

void IFPanel::lock(bool locked)
{
    m_locked = locked;
    if (m_locker)
        m_locker(locked);
}

void IFPanel::enter()
{
    if (m_field->text().isEmpty()) {
        Dialogs::instance().notice(window(), QMessageBox::Information, AppInfo::programTitle(),
                                   QStringLiteral("A value must be entered.  Use [Esc] to cancel."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        // The notice took the focus away; that loss is not a cancel.
        m_keyHandled = false;
        lock(true);
        m_field->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString cmd = command();
    const QString text = m_field->text();
    // Command and text are read first; accepted is emitted after close, so handlers see the panel
    // hidden and the window unlocked.
    close();
    emit accepted(cmd, text);
}

bool IFPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Set before acting, so a focus loss that arrives while the panel is still visible
            // counts as part of this key and not as a new Enter.
            m_keyHandled = true;
            const QString cmd = command();
            close();
            emit cancelled(cmd);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_keyHandled = true;
            enter();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && isVisible()) {
        if (m_keyHandled) {
            m_keyHandled = false;
            lock(false);
        } else if (m_locked) {
            // Focus went elsewhere (another program): give the window back
            // but keep the panel working.
            lock(false);
        } else {
            // Focus moved to another widget while the panel was unlocked: the text is taken as if
            // Enter had been pressed, empty-text check included.
            enter();
        }
    }
    // Events are still passed on, so the field keeps its normal handling for everything except the
    // Esc and Enter presses consumed above.
    return QFrame::eventFilter(watched, event);
}
