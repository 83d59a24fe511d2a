#pragma once

#include "tracker/TrackerSettings.h"
#include "tracker/data/OpportunityModel.h"

#include <QDialog>
#include <functional>

class OpportunityEntry;
class PickBox;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// What the tracker takes from the main window: the selected contact and a
// way to find any contact's display name.
struct TrackerContext
{
    QString contactKey;
    QString contactName;
    ContactNameLookup lookup;
};

// The tracker window: the opportunities of one contact or of all contacts,
// narrowed by project, sales status and estimated sale date, sorted by any
// column, with a totals row; the entry panel, the report and the exports
// work on what it shows.
//
// Child objectNames: picTitle, lblTitle, fraContact, cboContact,
// chkAllContacts, fraFilters, lblProject, cboProject, lblStatus, cboStatus,
// optDateRange, optFuture, optPast, optAll, lblFromDate, txtFromDate,
// cmdFromDate, lblThruDate, txtThruDate, cmdThruDate, grdOpportunities,
// picBottom, cmdEdit, cmdPrint, cmdNew; menus mFile, mEdit, mSort, mHelp and
// items mOpenDatabase, mPrint, mPrinterSetup, mExport, mExportExcel,
// mExportWks, mPreferences, mExit, mCopy, mDelete, mAscending, mDescending,
// mHelpContents, mAbout.
class Report : public QDialog
{
    Q_OBJECT
public:
    // The window as designed, in twips.
    static constexpr int DesignWidth = 9630;
    static constexpr int RowTwips = 254;
    static constexpr int MostRowsShown = 14;

    explicit Report(TrackerContext context, QWidget* parent = nullptr);
    ~Report() override;

    // The names shown for record keys, kept for the whole run.
    static CustomerNames& customerNames();
    // The grid column clicked last while the program runs (-1: none yet);
    // the report's subtotals follow it.
    static int lastClickedColumn();
    static void forgetLastClickedColumn();

    // Called once the window has closed (the main window reselects then).
    std::function<void()> onClosed;

    // Rebuilds the rows from the file for the fill key and applies the
    // filters; the sort that always follows orders them by customer.
    void FillOpportunityGrid();
    void SortThem(bool descending);
    void LoadStatusFilter();

    QTableView* grid() const { return m_grid; }
    OpportunityFilterModel& rows() { return m_proxy; }
    OpportunityEntry* entryPanel() const { return m_entry; }
    QString fillKey() const { return m_fillKey; }
    QString selectedContactKey() const { return m_selectedKey; }
    void setSelectedContactKey(const QString& key) { m_selectedKey = key; }
    bool allContacts() const;
    // The text of the Selected Contact box (the customer of a new entry).
    QString selectedContactName() const;
    QString fromText() const;
    QString thruText() const;
    const TrackerPrefs& prefs() const { return m_prefs; }
    bool sortDescending() const { return m_descending; }
    int currentColumn() const { return m_currentColumn; }
    QString trackerTitle() const;

    // The entry panel's view of the grid's filters: the projects listed.
    QStringList projectChoices() const;
    // The grid link cell of the current row; empty on the totals row.
    QString currentLink() const;

    // While the entry panel is open the rest of the window takes no input.
    void setEntryOpen(bool open);
    // The refill after an entry was saved.
    void refill();

    // Commands.
    void newOpportunity();
    void editOpportunity();
    void deleteOpportunity();
    void copyOpportunities();
    void printOpportunities();
    void printerSetup();
    void exportExcel();
    void exportWks();
    void openPreferences();
    void chooseDatabase();
    void setAllContacts(bool on);
    void pickContact(int index);
    void pickDateFilter(DateFilter filter);
    void showDateCalendar(QLineEdit* box);

    // Lays the controls out for the window's width (the resize rules).
    void layOut();
    // The grid's height and the window's height follow the rows.
    void sizeToRows();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus(QMenuBar* bar);
    void firstActivation();
    void applyFilters();
    void refilterAndSort();
    void columnPressed(int column, bool onHeader);
    void centreOnScreen();
    void fillContactChoices();
    int px(int twips) const;
    int py(int twips) const;

    TrackerContext m_context;
    TrackerPrefs m_prefs;
    OpportunityModel m_model;
    OpportunityFilterModel m_proxy;

    QMenuBar* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
    QFrame* m_title = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_titlePicture = nullptr;
    QFrame* m_underline = nullptr;
    QGroupBox* m_contactGroup = nullptr;
    PickBox* m_contactBox = nullptr;
    QCheckBox* m_allContacts = nullptr;
    QGroupBox* m_filterGroup = nullptr;
    QLabel* m_projectLabel = nullptr;
    PickBox* m_projectBox = nullptr;
    QLabel* m_statusLabel = nullptr;
    PickBox* m_statusBox = nullptr;
    QRadioButton* m_dateOptions[4] = {};
    QLabel* m_fromLabel = nullptr;
    QLineEdit* m_fromBox = nullptr;
    QToolButton* m_fromButton = nullptr;
    QLabel* m_thruLabel = nullptr;
    QLineEdit* m_thruBox = nullptr;
    QToolButton* m_thruButton = nullptr;
    QTableView* m_grid = nullptr;
    QFrame* m_bottom = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_newButton = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_sortMenu = nullptr;
    QAction* m_ascending = nullptr;
    QAction* m_descendingAction = nullptr;
    OpportunityEntry* m_entry = nullptr;

    QString m_selectedKey;
    QString m_fillKey;
    QString m_projectFilter;
    QString m_statusFilter;
    DateFilter m_dateFilter = DateFilter::Future;
    bool m_descending = false;
    bool m_sortToggle = false;
    int m_currentColumn = OpportunityColumns::Customer;
    Qt::SortOrder m_lastOrder = Qt::AscendingOrder;
    int m_gridTwips = 0;
    bool m_loading = true;
    bool m_filling = false;
    bool m_settingDates = false;
    bool m_shownOnce = false;
    bool m_closedOnce = false;
};
