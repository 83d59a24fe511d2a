/*
 * Builds the preferences dialog by hand: a title with Apply and Cancel above a group of four check
 * boxes. The boxes start from the stored TrackerPrefs. Apply writes chosen() and closes only when
 * the write succeeds, which also sets applied(); Cancel rejects without writing anything.
 */
#include "tracker/ZBPrefs.h"

#include "core/Dialogs.h"
#include "core/FixedDialog.h"
#include "core/Twips.h"
#include "tracker/data/OpportunityFile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ZBPrefs::ZBPrefs(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ZBPrefs"));
    makeFixedDialog(*this, owner, twipsSize(6600, 2900, owner));
    // No close box either: the two buttons are the only ways out, and Esc
    // is Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Without an owner, the tracker's own title is used.
    setWindowTitle(owner ? owner->windowTitle() : OpportunityFile::trackerTitle());

    auto* title = new QLabel(QStringLiteral("Preferences ..."), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSizeF(12);
    big.setBold(true);
    title->setFont(big);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    apply->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* group = new QGroupBox(QStringLiteral("Behavior"), this);
    group->setObjectName(QStringLiteral("fraBehavior"));
    // Each box is a child of the group and carries the objectName the header lists.
    const auto box = [group](const char* name, const char* text) {
        auto* check = new QCheckBox(QString::fromLatin1(text), group);
        check->setObjectName(QString::fromLatin1(name));
        return check;
    };
    m_subTotals = box("chkSubTotals", "Print SubTotals on Report.");
    m_newTrans = box("chkNewTrans", "Go directly into 'New Opportunity' Screen on Startup.");
    m_remainTrans = box("chkRemainTrans", "When entering New Opportunities, stay in Screen "
                                          "until Cancel Button is clicked.");
    m_allOpportunities = box("chkAllOpportunities", "Show All Contact Opportunities on Startup.");
    auto* checks = new QVBoxLayout(group);
    // The order added here is the order on screen.
    for (QCheckBox* check : {m_subTotals, m_newTrans, m_remainTrans, m_allOpportunities})
        checks->addWidget(check);

    auto* top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(apply);
    top->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);

    // Read fresh each time the dialog is built, so the boxes show what is stored, not what a
    // caller holds in memory.
    const TrackerPrefs prefs = TrackerPrefs::read();
    m_subTotals->setChecked(prefs.printSubTotals);
    m_newTrans->setChecked(prefs.newTransAuto);
    m_remainTrans->setChecked(prefs.remainTrans);
    m_allOpportunities->setChecked(prefs.allOpportunitiesAuto);

    connect(apply, &QPushButton::clicked, this, &ZBPrefs::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Centres the dialog on the owner's screen, or on the primary screen when there is no owner,
    // using the available area. With no screen found, it stays where it was.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        // Uses the dialog's current size, so this must come after the size is fixed above.
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

TrackerPrefs ZBPrefs::chosen() const
{
    TrackerPrefs prefs;
    prefs.printSubTotals = m_subTotals->isChecked();
    prefs.newTransAuto = m_newTrans->isChecked();
    prefs.remainTrans = m_remainTrans->isChecked();
    prefs.allOpportunitiesAuto = m_allOpportunities->isChecked();
    return prefs;
}

void ZBPrefs::apply()
{
    // chosen() reads the boxes at this moment, so what is written is what the person sees.
    if (!chosen().write()) {
        // The window stays open, so the choices are not lost.
        Dialogs::instance().notice(this, QMessageBox::Warning, OpportunityFile::trackerTitle(),
                                   QStringLiteral("The preferences could not be saved."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Set before accept(), so a caller checking applied() after exec() returns sees it.
    m_applied = true;
    accept();
}
