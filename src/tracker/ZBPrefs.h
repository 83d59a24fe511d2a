#pragma once

#include "tracker/TrackerSettings.h"

#include <QDialog>

class QCheckBox;

// The tracker's small preferences window: four Yes/No behaviours, applied
// or left as they were.
//
// Child objectNames: lblTitle, cmdApply, cmdCancel, fraBehavior,
// chkSubTotals, chkNewTrans, chkRemainTrans, chkAllOpportunities.
class ZBPrefs : public QDialog
{
    Q_OBJECT
public:
    // Takes the owner's caption and icon.
    explicit ZBPrefs(QWidget* owner = nullptr);

    // What the boxes say now.
    TrackerPrefs chosen() const;
    // The values applied, once Apply went through.
    bool applied() const { return m_applied; }

public slots:
    void apply();

private:
    QCheckBox* m_subTotals;
    QCheckBox* m_newTrans;
    QCheckBox* m_remainTrans;
    QCheckBox* m_allOpportunities;
    bool m_applied = false;
};
