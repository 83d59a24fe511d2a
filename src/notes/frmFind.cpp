/*
 * A modal Find / Replace window over one QTextEdit, whose document the TextFinder searches. Each
 * button slot works the same way: takeSelection copies the box's cursor into the finder, one
 * finder step runs, and showSelection writes the finder's cursor back. Find Next and Replace start
 * disabled and only a successful Find enables them. Replace All sets the finder's options from the
 * check boxes only while Find Next is still disabled. m_target is a QPointer, so every slot
 * returns early once the box is gone.
 */
#include "notes/frmFind.h"

#include "core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

// The finder is built on target->document() here, so target must be non-null when the window is
// made, even though the slots later test m_target.
frmFind::frmFind(QTextEdit* target, QWidget* parent)
    : QDialog(parent), m_target(target), m_finder(target->document())
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find / Replace"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto* findLabel = new QLabel(QStringLiteral("Fi&nd:"), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    findLabel->setBuddy(m_find);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace:"), this);
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    replaceLabel->setBuddy(m_replace);
    m_case = new QCheckBox(QStringLiteral("Check Case"), this);
    m_case->setObjectName(QStringLiteral("chkCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Find Whole Word Only"), this);
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));

    // Every button gets autoDefault off, so Enter in a field presses only the default button,
    // Find, and only while Find is enabled.
    const auto button = [this](const char* name, const QString& text) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        return made;
    };
    m_cmdFind = button("cmdFind", QStringLiteral("Find"));
    m_cmdFind->setDefault(true);
    m_cmdFindNext = button("cmdFindNext", QStringLiteral("Find Next"));
    m_cmdReplace = button("cmdReplace", QStringLiteral("Replace"));
    m_cmdReplaceAll = button("cmdReplaceAll", QStringLiteral("Replace All"));
    m_cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
    // Find waits for typed text (see the textChanged handler below); Find Next and Replace wait
    // for a Find that matched.
    m_cmdFind->setEnabled(false);
    m_cmdFindNext->setEnabled(false);
    m_cmdReplace->setEnabled(false);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);
    fields->addWidget(m_case, 2, 1);
    fields->addWidget(m_wholeWord, 3, 1);
    fields->setColumnMinimumWidth(1, 240);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {m_cmdFind, m_cmdFindNext, m_cmdReplace, m_cmdReplaceAll, m_cmdCancel})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only Find follows the text: once enabled, Find Next stays enabled if the field is later
    // cleared.
    connect(m_find, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_cmdFind->setEnabled(!text.isEmpty()); });
    connect(m_cmdFind, &QPushButton::clicked, this, &frmFind::find);
    connect(m_cmdFindNext, &QPushButton::clicked, this, &frmFind::findNext);
    connect(m_cmdReplace, &QPushButton::clicked, this, &frmFind::replace);
    connect(m_cmdReplaceAll, &QPushButton::clicked, this, &frmFind::replaceAll);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFind::reject);
}

void frmFind::placeBeside(const QWidget* owner)
{
    const QRect frame = owner->frameGeometry();
    // For example, an owner at left 200, top 100 gives a top-left of (500, 130) before clamping.
    QPoint at(int(frame.left() * 2.5), int(frame.top() * 1.3));
    // A main window far from the screen's corner would put the window off
    // the screen, out of reach: it is kept within the owner's screen.
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // The size hint stands in for the window's size because the window may not have been shown
        // yet.
        const QSize size = sizeHint();
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
        at.setY(
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    }
    move(at);
}

SearchOptions frmFind::options() const
{
    return {m_case->isChecked(), m_wholeWord->isChecked()};
}

void frmFind::takeSelection()
{
    // The step starts from wherever the cursor or selection was put in the box since the last
    // step, not from where the finder left it.
    if (m_target)
        m_finder.setCursor(m_target->textCursor());
}

void frmFind::showSelection()
{
    if (m_target)
        m_target->setTextCursor(m_finder.cursor());
}

void frmFind::notFound(const QString& message)
{
    // Used both for a failed Find and for the closing note after Replace All.
    ShowMessageBox(false, false, false, true, QStringLiteral("TextSearch"),
                   QStringLiteral("Locating Text Within A(n) "), message);
}

void frmFind::find()
{
    if (!m_target || m_find->text().isEmpty())
        return;
    takeSelection();
    // A negative result means no match. Find Next and Replace then stay as they were.
    if (m_finder.find(m_find->text(), options()) < 0) {
        notFound(QStringLiteral("No Matches Found."));
        return;
    }
    showSelection();
    m_cmdFindNext->setEnabled(true);
    // Replace is enabled only if a replacement was already typed when Find matched.
    m_cmdReplace->setEnabled(!m_replace->text().isEmpty());
}

void frmFind::findNext()
{
    if (!m_target)
        return;
    takeSelection();
    // No options are passed here, so the finder uses the options it already holds.
    m_finder.findNext(m_find->text());
    showSelection();
}

void frmFind::replace()
{
    // A box that takes no typing takes no replacement either.
    if (!m_target || m_target->isReadOnly())
        return;
    takeSelection();
    m_finder.replace(m_find->text(), m_replace->text());
    showSelection();
}

void frmFind::replaceAll()
{
    if (!m_target || m_target->isReadOnly() || m_find->text().isEmpty())
        return;
    takeSelection();
    // Without a Find before it, the options ticked now are the ones meant.
    if (!m_cmdFindNext->isEnabled())
        m_finder.setOptions(options());
    m_finder.replaceAll(m_find->text(), m_replace->text());
    showSelection();
    // Shown after every Replace All, however many replacements were made.
    notFound(QStringLiteral("All occurences found."));
}
