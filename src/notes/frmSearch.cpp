/*
 * A modal window that collects the search text and its two options. Find disables every control,
 * calls runSearch synchronously, then accepts. m_searching blocks a second Find and any reject
 * while the scan runs. The caller reads text() and options() from the window passed to runSearch.
 */
#include "notes/frmSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSearch::frmSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Text Search"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    label->setBuddy(m_text);
    m_case = new QCheckBox(QStringLiteral("Check Case"), this);
    m_case->setObjectName(QStringLiteral("chkCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Find Whole Word Only"), this);
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_find = new QPushButton(QStringLiteral("Find"), this);
    m_find->setObjectName(QStringLiteral("cmdFind"));
    m_find->setDefault(true);
    m_find->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0);
    fields->addWidget(m_text, 0, 1);
    fields->addWidget(m_case, 1, 1);
    fields->addWidget(m_wholeWord, 2, 1);
    fields->setColumnMinimumWidth(1, 240);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Find is enabled only while there is text and no scan is running.
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_find->setEnabled(!text.isEmpty() && !m_searching); });
    connect(m_find, &QPushButton::clicked, this, &frmSearch::find);
    connect(m_cancel, &QPushButton::clicked, this, &frmSearch::reject);
}

QString frmSearch::text() const
{
    return m_text->text();
}

SearchOptions frmSearch::options() const
{
    return {m_case->isChecked(), m_wholeWord->isChecked()};
}

void frmSearch::showProgress(int searched)
{
    m_progress->setText(QStringLiteral("Searching ... %1 notes").arg(searched));
}

// Esc also ends up here, so it does nothing during a scan.
void frmSearch::reject()
{
    // The scan lets window events run; closing the window under it would
    // leave the main window half narrowed down.
    if (!m_searching)
        QDialog::reject();
}

void frmSearch::find()
{
    if (m_text->text().isEmpty() || m_searching)
        return;
    m_searching = true;
    m_find->setEnabled(false);
    m_cancel->setEnabled(false);
    m_text->setEnabled(false);
    // Without runSearch the window closes at once and nothing is scanned.
    if (runSearch)
        runSearch(*this);
    m_searching = false;
    // Accept follows every finished scan, whatever it found.
    accept();
}
