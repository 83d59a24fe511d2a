/*
 * Shows the tracker's modal window: opportunity records from OpportunityFile fill m_model, and the
 * filter/sort proxy m_proxy feeds the grid. Contact, project, status and date filters sit above
 * the grid, and the entry panel can be laid over them. FillOpportunityGrid reloads the model for
 * m_fillKey (one contact's key, or the all-contacts key) and rebuilds the project list;
 * refilterAndSort only reapplies the filters. Both leave Customer as the sort column, and SortThem
 * then makes the totals row current. m_loading holds back signal-driven refilters until
 * firstActivation runs on the first show. m_filling and m_settingDates stop signals from
 * re-entering during a fill or a programmatic change of the dates. Widgets sit at fixed twip
 * positions, shifted by any width beyond DesignWidth, and sizeToRows sets the window height from
 * the row count.
 */
#include "tracker/Report.h"

#include "core/AppPaths.h"
#include "core/BusyPointer.h"
#include "core/Clock.h"
#include "core/CurrentPrinter.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "core/Pictures.h"
#include "core/Twips.h"
#include "monthcalendar/frmCalendar.h"
#include "tracker/CodeList.h"
#include "tracker/OpportunityEntry.h"
#include "tracker/PickBox.h"
#include "tracker/TrackerExport.h"
#include "tracker/TrackerReport.h"
#include "tracker/ZBPrefs.h"
#include "tracker/data/OpportunityFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

namespace Col = OpportunityColumns;

// A file static, so every Report shares it; -1 means no column has been clicked. columnPressed
// compares against it to turn the order round when the same header is clicked again.
int s_lastClickedColumn = -1;

// The totals row says so in bold.
class TotalsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the customer cell of the row whose TotalsRole data is true turns bold.
        if (index.column() == Col::Customer && index.data(OpportunityModel::TotalsRole).toBool())
            option->font.setBold(true);
    }
};

// Any day of a month gives day 1 of that month and year; the default From date and the date
// filters start from it.
QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

// Text that is not a short date, such as the all word that Future, Past and All put in a box,
// gives no date to setFilters.
std::optional<QDate> dateIn(const QString& text)
{
    const QDate date = DayNumbers::fromShortDate(text);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString all()
{
    return OpportunityFilterModel::allWord();
}

} // namespace

Report::Report(TrackerContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("Report"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // An empty lookup is replaced by one that returns an empty name, so later calls never go to an
    // empty function.
    if (!m_context.lookup)
        m_context.lookup = [](const QString&) { return QString(); };
    if (parent)
        setWindowIcon(parent->windowIcon());

    // The proxy gets its source model before buildControls attaches the grid to it.
    m_proxy.setOpportunityModel(&m_model);
    buildControls();

    // Loading: nothing refills on the way until the first activation.
    m_loading = true;
    setWindowTitle(OpportunityFile::caption());
    m_prefs = TrackerPrefs::read();
    m_descending = TrackerSettings::sortDescending();
    m_ascending->setChecked(!m_descending);
    m_descendingAction->setChecked(m_descending);

    // The boxes start as the Future filter sets them (day 1 of this month through the all word)
    // and disabled; firstActivation then picks Future for real.
    m_fromBox->setText(DateForms::shortDate(firstOfMonth(Clock::today())));
    m_thruBox->setText(all());
    m_fromBox->setEnabled(false);
    m_thruBox->setEnabled(false);
    m_fromButton->setEnabled(false);
    m_thruButton->setEnabled(false);
    m_projectFilter = all();
    m_projectBox->addItem(all());
    // Fills the status filter from the status file; while m_statusFilter is still empty, it shows
    // the all word.
    LoadStatusFilter();
    m_statusFilter = all();
    m_statusBox->setCurrentText(all());

    m_selectedKey = m_context.contactKey;
    m_fillKey = m_selectedKey;
    // The contact box shows the name without any list; the list is built on its first popup.
    m_contactBox->setEditText(m_context.contactName);
    FillOpportunityGrid();
    // The first sort runs in the saved direction on the customer column that the fill left
    // current.
    SortThem(m_descending);

    const int width = TrackerSettings::screenWidth();
    // A saved width in twips is converted to pixels and never goes below the design width; the
    // height was already fixed by the sizeToRows call inside the fill.
    resize(width > 0 ? std::max(px(width), px(DesignWidth)) : px(DesignWidth), height());
    layOut();
}

Report::~Report() = default;

CustomerNames& Report::customerNames()
{
    // A single cache for the whole program, created on first use; the entry panel reaches it
    // through this same function.
    static CustomerNames names;
    return names;
}

int Report::lastClickedColumn()
{
    return s_lastClickedColumn;
}

void Report::forgetLastClickedColumn()
{
    s_lastClickedColumn = -1;
}

int Report::px(int twips) const
{
    return twipsToPixelsX(twips, this);
}

int Report::py(int twips) const
{
    return twipsToPixelsY(twips, this);
}

QString Report::trackerTitle() const
{
    return OpportunityFile::trackerTitle();
}

// ------------------------------------------------------------------ controls

void Report::buildControls()
{
    // Only the menu bar and the client area are in a layout; everything inside m_client is placed
    // by hand in layOut.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    buildMenus(m_menuBar);
    m_client = new QWidget(this);
    layout->addWidget(m_client);

    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };

    m_title = new QFrame(m_client);
    named(m_title, "picTitle");
    m_title->setFrameShape(QFrame::StyledPanel);
    m_titleLabel = new QLabel(QStringLiteral("Zorbel!"), m_title);
    named(m_titleLabel, "lblTitle");
    QFont big = m_titleLabel->font();
    big.setPointSizeF(20);
    big.setBold(true);
    big.setItalic(true);
    m_titleLabel->setFont(big);
    m_titlePicture = new QLabel(m_title);
    named(m_titlePicture, "imgTitle");
    // The title picture is 480 twips square, the same size layOut gives imgTitle.
    m_titlePicture->setPixmap(Pictures::cup(true).pixmap(px(480), py(480)));
    m_underline = new QFrame(m_title);
    named(m_underline, "linTitle");
    m_underline->setFrameShape(QFrame::HLine);

    m_contactGroup = new QGroupBox(QStringLiteral("Selected Contact"), m_client);
    named(m_contactGroup, "fraContact");
    m_contactBox = new PickBox(m_contactGroup);
    named(m_contactBox, "cboContact");
    // Editable only so that it can show a name before its list is built;
    // the text is never typed.
    m_contactBox->setEditable(true);
    m_contactBox->lineEdit()->setReadOnly(true);
    m_contactBox->setInsertPolicy(QComboBox::NoInsert);
    m_contactBox->setCompleter(nullptr);
    // Reading every contact scans the file, so the list is built only when it opens empty: on the
    // first popup, and again after chooseDatabase clears it.
    m_contactBox->beforePopup = [this] {
        if (m_contactBox->count() == 0)
            fillContactChoices();
    };
    m_allContacts = new QCheckBox(QStringLiteral("All Contacts"), m_contactGroup);
    named(m_allContacts, "chkAllContacts");

    m_filterGroup = new QGroupBox(QStringLiteral("Opportunity Filters"), m_client);
    named(m_filterGroup, "fraFilters");
    m_projectLabel = new QLabel(QStringLiteral("Project ID"), m_filterGroup);
    named(m_projectLabel, "lblProject");
    m_projectBox = new PickBox(m_filterGroup);
    named(m_projectBox, "cboProject");
    // Filter values come only from picks, so typed keys cannot change the filter.
    m_projectBox->setDiscardKeys(true);
    m_statusLabel = new QLabel(QStringLiteral("Sales Status"), m_filterGroup);
    named(m_statusLabel, "lblStatus");
    m_statusBox = new PickBox(m_filterGroup);
    named(m_statusBox, "cboStatus");
    m_statusBox->setDiscardKeys(true);
    // The status list is read from the file again before every popup, so states added in the entry
    // panel appear here.
    m_statusBox->beforePopup = [this] { LoadStatusFilter(); };
    const char* optionNames[] = {"optDateRange", "optFuture", "optPast", "optAll"};
    const char* optionTexts[] = {"Date Range", "Future", "Past", "All"};
    // Button i picks DateFilter(i), so the order of these two arrays must match the order of the
    // enum.
    for (int i = 0; i < 4; ++i) {
        m_dateOptions[i] = new QRadioButton(QString::fromLatin1(optionTexts[i]), m_filterGroup);
        named(m_dateOptions[i], optionNames[i]);
        connect(m_dateOptions[i], &QRadioButton::clicked, this,
                [this, i] { pickDateFilter(DateFilter(i)); });
    }
    m_fromLabel = new QLabel(QStringLiteral("From Date"), m_filterGroup);
    named(m_fromLabel, "lblFromDate");
    m_fromBox = new QLineEdit(m_filterGroup);
    named(m_fromBox, "txtFromDate");
    m_fromButton = new QToolButton(m_filterGroup);
    named(m_fromButton, "cmdFromDate");
    m_fromButton->setArrowType(Qt::DownArrow);
    m_thruLabel = new QLabel(QStringLiteral("Thru Date"), m_filterGroup);
    named(m_thruLabel, "lblThruDate");
    m_thruBox = new QLineEdit(m_filterGroup);
    named(m_thruBox, "txtThruDate");
    m_thruButton = new QToolButton(m_filterGroup);
    named(m_thruButton, "cmdThruDate");
    m_thruButton->setArrowType(Qt::DownArrow);

    m_grid = new QTableView(m_client);
    named(m_grid, "grdOpportunities");
    m_grid->setModel(&m_proxy);
    m_grid->setItemDelegate(new TotalsDelegate(m_grid));
    // The view's own sorting is off; header presses go to columnPressed, which sorts the proxy
    // through SortThem.
    m_grid->setSortingEnabled(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row is 254 twips unless the font needs more.
    const int row = std::max(py(RowTwips), m_grid->verticalHeader()->minimumSectionSize());
    m_grid->verticalHeader()->setMinimumSectionSize(row);
    m_grid->verticalHeader()->setDefaultSectionSize(row);
    // The header row has the same height as the data rows, which sizeToRows counts as one more
    // row.
    m_grid->horizontalHeader()->setFixedHeight(row);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // The hidden column holds each row's link, which currentLink reads; copyOpportunities skips
    // it.
    m_grid->setColumnHidden(Col::RecordNumber, true);
    m_grid->installEventFilter(this);

    m_bottom = new QFrame(m_client);
    named(m_bottom, "picBottom");
    m_editButton = new QPushButton(QStringLiteral("Edit Opportunity"), m_bottom);
    named(m_editButton, "cmdEdit");
    m_printButton = new QPushButton(QStringLiteral("Print Opportunities"), m_bottom);
    named(m_printButton, "cmdPrint");
    m_newButton = new QPushButton(QStringLiteral("New Opportunity"), m_bottom);
    named(m_newButton, "cmdNew");
    for (QPushButton* button : {m_editButton, m_printButton, m_newButton})
        button->setAutoDefault(false);

    // A child of m_client, so its geometry shares coordinates with the groups that place looks up;
    // it stays hidden until it is opened.
    m_entry = new OpportunityEntry(*this, m_client);
    m_entry->hide();

    connect(m_allContacts, &QCheckBox::toggled, this, &Report::setAllContacts);
    connect(m_contactBox, qOverload<int>(&QComboBox::activated), this, &Report::pickContact);
    connect(m_projectBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_projectFilter = m_projectBox->itemText(index);
        // The chosen text becomes the filter at once; the grid is refiltered only after loading
        // has ended.
        if (!m_loading)
            refilterAndSort();
    });
    connect(m_statusBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_statusFilter = m_statusBox->itemText(index);
        if (!m_loading)
            refilterAndSort();
    });
    // Watched for focus-out, so the box shows the active project filter again when the focus
    // leaves it.
    m_projectBox->installEventFilter(this);
    for (QLineEdit* box : {m_fromBox, m_thruBox})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Typed dates refilter on every change, but not while loading and not while
            // pickDateFilter sets both boxes.
            if (!m_loading && !m_settingDates)
                refilterAndSort();
        });
    connect(m_fromButton, &QToolButton::clicked, this, [this] { showDateCalendar(m_fromBox); });
    connect(m_thruButton, &QToolButton::clicked, this, [this] { showDateCalendar(m_thruBox); });

    // A header press sorts, while a press on a cell only records its column for the next header
    // click.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { columnPressed(column, true); });
    connect(m_grid, &QTableView::pressed, this,
            [this](const QModelIndex& index) { columnPressed(index.column(), false); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click on the totals row does nothing, because that row has no record.
        if (!m_proxy.isTotalsRow(index.row()))
            editOpportunity();
    });

    connect(m_editButton, &QPushButton::clicked, this, &Report::editOpportunity);
    connect(m_printButton, &QPushButton::clicked, this, &Report::printOpportunities);
    connect(m_newButton, &QPushButton::clicked, this, &Report::newOpportunity);
}

void Report::buildMenus(QMenuBar* bar)
{
    // The helper names each action and connects its triggered signal to a member function or a
    // lambda.
    const auto item = [this](QMenu* menu, const char* name, const char* text, auto slot) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mFile"));
    item(m_fileMenu, "mOpenDatabase", "&Open Opportunities Database", &Report::chooseDatabase);
    item(m_fileMenu, "mPrint", "&Print Opportunities", &Report::printOpportunities);
    item(m_fileMenu, "mPrinterSetup", "Printer &Setup", &Report::printerSetup);
    QMenu* exports = m_fileMenu->addMenu(QStringLiteral("&Export Opportunities"));
    exports->setObjectName(QStringLiteral("mExport"));
    item(exports, "mExportExcel", "&Excel 5.0 DDE", &Report::exportExcel);
    item(exports, "mExportWks", "&Lotus WKS File", &Report::exportWks);
    item(m_fileMenu, "mPreferences", "Pre&ferences", &Report::openPreferences);
    m_fileMenu->addSeparator();
    // Exit closes the dialog, which reaches done, where the width is saved.
    item(m_fileMenu, "mExit", "E&xit", &QDialog::close);

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("mEdit"));
    item(m_editMenu, "mCopy", "Copy Opportunity(ies) to Clipboard", &Report::copyOpportunities);
    item(m_editMenu, "mDelete", "Delete Opportunity", &Report::deleteOpportunity);

    m_sortMenu = bar->addMenu(QStringLiteral("&Sort"));
    m_sortMenu->setObjectName(QStringLiteral("mSort"));
    // Each direction action updates the flag, the check marks and the saved setting, then sorts
    // the current column.
    m_ascending = item(m_sortMenu, "mAscending", "&Ascending", [this] {
        m_descending = false;
        m_ascending->setChecked(true);
        m_descendingAction->setChecked(false);
        TrackerSettings::setSortDescending(false);
        SortThem(false);
    });
    m_descendingAction = item(m_sortMenu, "mDescending", "&Descending", [this] {
        m_descending = true;
        m_ascending->setChecked(false);
        m_descendingAction->setChecked(true);
        TrackerSettings::setSortDescending(true);
        SortThem(true);
    });
    // Both actions are made checkable here; the constructor sets their check marks from the saved
    // direction.
    m_ascending->setCheckable(true);
    m_descendingAction->setCheckable(true);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    item(help, "mHelpContents", "&Contents", [this] {
        const QString file =
            QDir(AppPaths::installFolder()).filePath(QStringLiteral("help/zb.html"));
        // The help file is looked for in the install folder; when it is missing or the desktop
        // cannot open it, a notice shows the path that was tried.
        if (QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            return;
        Dialogs::instance().notice(this, QMessageBox::Information, trackerTitle(),
                                   QStringLiteral("The help file could not be opened:\n") + file,
                                   QMessageBox::Ok, QMessageBox::Ok);
    });
    item(help, "mAbout", "&About", [this] {
        Dialogs::instance().notice(
            this, QMessageBox::Information, trackerTitle(),
            trackerTitle() + QStringLiteral("\n\nThe sales-opportunity tracker of Kestrova."),
            QMessageBox::Ok, QMessageBox::Ok);
    });
}

// ---------------------------------------------------------------- the grid

void Report::FillOpportunityGrid()
{
    BusyPointer busy;
    // m_filling keeps resizeEvent from laying out while the fill changes the window's size.
    m_filling = true;
    OpportunityFile file;
    // The model reads only m_fillKey's records (or all contacts'), naming customers through lookup
    // and the shared name cache.
    m_model.load(file, m_fillKey, m_context.lookup, &customerNames());
    file.close();

    // The project list offers every project of the contact, also those the
    // other filters hide.
    m_projectBox->clear();
    m_projectBox->addItem(all());
    QStringList projects = m_model.projects();
    std::sort(projects.begin(), projects.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_projectBox->addItems(projects);
    // Shows the kept project filter again; when that project is no longer listed, findText returns
    // -1 and the all word at index 0 is shown.
    m_projectBox->setCurrentIndex(std::max(0, m_projectBox->findText(m_projectFilter)));

    applyFilters();
    // A fill always leaves the customer column current, so the sort that
    // follows orders the rows by name.
    m_currentColumn = Col::Customer;
    sizeToRows();
    centreOnScreen();
    m_filling = false;
}

void Report::applyFilters()
{
    // The dates are read from the boxes' text on every call, so typed and picked dates act the
    // same way.
    m_proxy.setFilters(m_projectFilter, m_statusFilter, m_dateFilter, dateIn(m_fromBox->text()),
                       dateIn(m_thruBox->text()));
}

// Keeps the loaded rows and only reapplies the filters, then sorts by customer in the chosen
// direction.
void Report::refilterAndSort()
{
    m_filling = true;
    applyFilters();
    m_currentColumn = Col::Customer;
    SortThem(m_descending);
    sizeToRows();
    m_filling = false;
    m_grid->setFocus();
}

void Report::refill()
{
    FillOpportunityGrid();
    SortThem(m_descending);
}

void Report::SortThem(bool descending)
{
    // The order is remembered so that deleteOpportunity can repeat the same sort.
    m_lastOrder = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_proxy.sort(m_currentColumn, m_lastOrder);
    // The totals row ends the grid and is the current row.
    const int last = m_proxy.rowCount() - 1;
    if (last >= 0)
        m_grid->setCurrentIndex(m_proxy.index(last, Col::Customer));
    // Columns are sized to the new contents; the record-number column is hidden again.
    m_grid->resizeColumnsToContents();
    m_grid->setColumnHidden(Col::RecordNumber, true);
}

void Report::columnPressed(int column, bool onHeader)
{
    // Presses on columns before Customer, such as the hidden record number, are ignored.
    if (column < Col::Customer)
        return;
    m_currentColumn = column;
    // A press on another column, whether on a cell or the header, resets the toggle.
    if (m_currentColumn != s_lastClickedColumn)
        m_sortToggle = false;
    s_lastClickedColumn = m_currentColumn;
    if (!onHeader)
        return;
    // Clicking one header again turns the order round; the first click on
    // another column takes the chosen direction.
    if (m_sortToggle) {
        // For example, the first header click on a column sorts in m_descending, the second in the
        // reverse, and the third in m_descending again; m_descending itself never changes here.
        SortThem(!m_descending);
        m_sortToggle = false;
    } else {
        SortThem(m_descending);
        m_sortToggle = true;
    }
    m_grid->selectColumn(column);
}

void Report::LoadStatusFilter()
{
    // The value on show is kept across the rebuild, and an empty filter shows as the all word.
    const QString shown = m_statusFilter.isEmpty() ? all() : m_statusFilter;
    m_statusBox->clear();
    m_statusBox->addItem(all());
    QStringList states = CodeList::read(CodeList::path(QString::fromLatin1(CodeList::StatusFile)));
    std::sort(states.begin(), states.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Duplicates are removed only when the text matches exactly, so two spellings differing in
    // case both stay.
    states.removeDuplicates();
    m_statusBox->addItems(states);
    const int at = m_statusBox->findText(shown);
    if (at >= 0)
        m_statusBox->setCurrentIndex(at);
    else {
        // A status that is no longer in the file is appended at the end, so the active filter
        // stays visible.
        m_statusBox->addItem(shown);
        m_statusBox->setCurrentIndex(m_statusBox->count() - 1);
    }
}

// The entry panel's project list: the projects of the last fill, without the all word.
QStringList Report::projectChoices() const
{
    QStringList projects;
    for (int i = 0; i < m_projectBox->count(); ++i)
        if (m_projectBox->itemText(i) != all())
            projects << m_projectBox->itemText(i);
    return projects;
}

QString Report::currentLink() const
{
    const QModelIndex current = m_grid->currentIndex();
    // No current cell, or the totals row, gives an empty link, which openEdit and
    // deleteOpportunity ignore.
    if (!current.isValid() || m_proxy.isTotalsRow(current.row()))
        return {};
    return m_proxy.index(current.row(), Col::RecordNumber).data().toString();
}

bool Report::allContacts() const
{
    return m_allContacts->isChecked();
}

QString Report::selectedContactName() const
{
    return m_contactBox->currentText();
}

QString Report::fromText() const
{
    return m_fromBox->text();
}

QString Report::thruText() const
{
    return m_thruBox->text();
}

// ------------------------------------------------------- contact and filters

void Report::fillContactChoices()
{
    BusyPointer busy;
    OpportunityFile file;
    const auto choices = OpportunityGrid::contactChoices(file, m_context.lookup);
    file.close();
    // clear() also empties the edit text, so the shown name is saved and put back.
    const QString shown = m_contactBox->currentText();
    m_contactBox->clear();
    std::vector<std::pair<QString, QString>> sorted(choices.begin(), choices.end());
    // A stable sort, ignoring case, keeps file order among names that compare equal.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, key] : sorted)
        m_contactBox->addItem(name, key);
    m_contactBox->setEditText(shown);
}

void Report::pickContact(int index)
{
    const QString key = m_contactBox->itemData(index).toString();
    // An entry without a key changes nothing.
    if (key.isEmpty())
        return;
    m_selectedKey = key;
    m_fillKey = key;
    refill();
    m_grid->setFocus();
}

void Report::setAllContacts(bool on)
{
    // When this is called directly with a state the box does not have, setChecked emits toggled,
    // which calls back here with matching states; the return keeps the work from running twice.
    if (m_allContacts->isChecked() != on) {
        m_allContacts->setChecked(on); // comes back here through toggled
        return;
    }
    if (on) {
        m_contactBox->setEditText(all());
        m_contactBox->setEnabled(false);
        // The contact box is disabled while it shows the all word, and the fill reads every
        // contact.
        m_fillKey = QString::fromLatin1(OpportunityFile::AllContacts);
    } else {
        const QString name = m_selectedKey.isEmpty() ? QString() : m_context.lookup(m_selectedKey);
        m_contactBox->setEditText(name);
        m_contactBox->setEnabled(true);
        // With no selected contact, or a key the lookup cannot name, the fill key becomes empty.
        m_fillKey = name.isEmpty() ? QString() : m_selectedKey;
    }
    refill();
    m_grid->setFocus();
}

void Report::pickDateFilter(DateFilter filter)
{
    m_dateFilter = filter;
    m_dateOptions[int(filter)]->setChecked(true);
    const QDate today = Clock::today();
    const QDate first = firstOfMonth(today);
    const QString firstText = DateForms::shortDate(first);
    // The flag stops the two textChanged handlers from refiltering; one refilterAndSort runs at
    // the end.
    m_settingDates = true;
    switch (filter) {
    case DateFilter::DateRange:
        m_fromBox->setText(firstText);
        // Day 1, plus one month, minus one day gives the month's last day, for example day 30 in a
        // month of thirty days.
        m_thruBox->setText(DateForms::shortDate(first.addMonths(1).addDays(-1)));
        break;
    case DateFilter::Future:
        m_fromBox->setText(firstText);
        m_thruBox->setText(all());
        break;
    case DateFilter::Past:
        m_fromBox->setText(all());
        // Past ends on the last day of the previous month.
        m_thruBox->setText(DateForms::shortDate(first.addDays(-1)));
        break;
    case DateFilter::All:
        m_fromBox->setText(all());
        m_thruBox->setText(all());
        break;
    }
    m_settingDates = false;
    const bool range = filter == DateFilter::DateRange;
    // The boxes and their calendar buttons accept input only for Date Range.
    for (QWidget* box : {static_cast<QWidget*>(m_fromBox), static_cast<QWidget*>(m_thruBox),
                         static_cast<QWidget*>(m_fromButton), static_cast<QWidget*>(m_thruButton)})
        box->setEnabled(range);
    refilterAndSort();
}

void Report::showDateCalendar(QLineEdit* box)
{
    const QString picked =
        frmCalendar::pickText(box, box->text(), frmCalendar::Placement::UnderDateBox);
    // Setting the text fires textChanged, which refilters unless loading is still on.
    box->setText(picked);
    box->setFocus();
}

// ------------------------------------------------------------------ commands

void Report::newOpportunity()
{
    m_entry->openNew();
}

void Report::editOpportunity()
{
    m_entry->openEdit(currentLink());
}

void Report::deleteOpportunity()
{
    const auto answer = Dialogs::instance().notice(
        this, QMessageBox::Question, trackerTitle(),
        QStringLiteral("You are about to permenently delete the selected record.  Is this "
                       "really what you want to do?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The totals row gives an empty link, so nothing is deleted even after Yes.
    const auto keys = OpportunityFile::splitGridLink(currentLink());
    if (!keys || keys->first.isEmpty())
        return;
    // The record's own contact becomes the selected one.
    m_selectedKey = keys->second;
    OpportunityFile file;
    const records::Answer removed = file.remove(keys->first);
    file.close();
    if (removed != records::Ok) {
        // The row stays: it still is in the file.
        Dialogs::instance().notice(this, QMessageBox::Warning, trackerTitle(),
                                   QStringLiteral("The opportunity could not be deleted from ") +
                                       file.path() + QStringLiteral("."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The rows keep their order: the same sort runs again on what is left.
    const int column = m_currentColumn;
    const Qt::SortOrder order = m_lastOrder;
    OpportunityFile again;
    // Reloads the model and refilters directly, without FillOpportunityGrid, so the project list
    // and the window's position stay as they were.
    m_model.load(again, m_fillKey, m_context.lookup, &customerNames());
    again.close();
    applyFilters();
    m_currentColumn = column;
    SortThem(order == Qt::DescendingOrder);
    sizeToRows();
}

void Report::copyOpportunities()
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The copy covers the smallest rectangle around the selected cells; for example, selecting
    // only row 2 column 1 and row 3 column 3 gives two lines of three tab-separated fields, with
    // every unselected field left empty.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        // The hidden keys are the program's, not the person's.
        if (index.column() == Col::RecordNumber)
            continue;
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
        cells.insert({index.row(), index.column()});
    }
    if (cells.empty())
        return;
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList texts;
        for (int column = left; column <= right; ++column)
            texts << (cells.count({row, column}) ? m_proxy.index(row, column).data().toString()
                                                 : QString());
        lines << texts.join(QLatin1Char('\t'));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(lines.join(QLatin1Char('\n')));
}

void Report::printOpportunities()
{
    TrackerReport::print(*this);
}

void Report::printerSetup()
{
    Dialogs::instance().printerSetup(this, CurrentPrinter::printer());
}

void Report::exportExcel()
{
    // Both exports take the cells as the proxy shows them, filtered and in the current order.
    TrackerExport::toSpreadsheet(this, OpportunityGrid::cells(m_proxy));
}

void Report::exportWks()
{
    TrackerExport::toWks(this, OpportunityGrid::cells(m_proxy));
}

void Report::openPreferences()
{
    ZBPrefs prefs(this);
    // The values that act on the next start come back from the settings
    // even when the window is cancelled.
    m_prefs = TrackerPrefs::read();
    // The chosen values apply only when the window was accepted and reports them as applied.
    if (prefs.exec() == QDialog::Accepted && prefs.applied())
        m_prefs = prefs.chosen();
}

void Report::chooseDatabase()
{
    const QString path = Dialogs::instance().openFileName(
        this, OpportunityFile::chooseDialogTitle(), OpportunityFile::chooseDialogFolder(),
        OpportunityFile::chooseDialogFilter());
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    if (!OpportunityFile::choose(path)) {
        Dialogs::instance().notice(this, QMessageBox::Warning, trackerTitle(),
                                   QStringLiteral("The choice of ") + path +
                                       QStringLiteral(" could not be saved in the settings."),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    {
        // Unchecked without its signal, so this step does not trigger a refill.
        QSignalBlocker quiet(m_allContacts);
        m_allContacts->setChecked(false);
    }
    // An emptied contact list is built again from the new file on its next popup.
    m_contactBox->clear();
    setWindowTitle(OpportunityFile::caption(path));
    OpportunityFile file(path);
    file.OpenOpportunitiesFile();
    file.close();
    // The box is unchecked here, so this checks it, and the toggled signal refills the grid with
    // every contact in the new file.
    setAllContacts(true);
}

// ------------------------------------------------------- entry panel, layout

void Report::setEntryOpen(bool open)
{
    // While the panel is open, everything else in the window and every menu except Help is
    // disabled.
    for (QWidget* part :
         {static_cast<QWidget*>(m_contactGroup), static_cast<QWidget*>(m_filterGroup),
          static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_bottom)})
        part->setEnabled(!open);
    for (QMenu* menu : {m_fileMenu, m_editMenu, m_sortMenu})
        menu->menuAction()->setEnabled(!open);
    sizeToRows();
}

void Report::sizeToRows()
{
    // The header counts as one row, and the count is capped at MostRowsShown; for example, 4 proxy
    // rows give 5 × 254 = 1270 twips.
    const int rows = std::min(m_proxy.rowCount() + 1, MostRowsShown);
    m_gridTwips = rows * RowTwips;
    int gridHeight =
        rows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth();
    int columns = 0;
    for (int c = Col::Customer; c < Col::Count; ++c)
        columns += m_grid->columnWidth(c);
    const int gridWidth = std::max(m_client->width(), px(DesignWidth)) - px(200);
    // A horizontal scroll bar appears when the columns are wider than the grid's inside, and its
    // height is added so that no row is hidden behind it.
    if (columns > gridWidth - 2 * m_grid->frameWidth())
        gridHeight += m_grid->horizontalScrollBar()->sizeHint().height();
    m_grid->setFixedHeight(gridHeight);
    const int gridTop = py(2050);
    // The 640 twips below the grid are the gap, the 480-twip bottom bar and a 100-twip margin.
    int clientHeight = gridTop + gridHeight + py(60 + 480 + 100);
    if (m_entry && m_entry->isVisible())
        clientHeight = std::max(clientHeight, m_entry->geometry().bottom() + py(100));
    const int total = clientHeight + m_menuBar->sizeHint().height();
    setMinimumWidth(px(DesignWidth));
    // The fixed height leaves only the width for the person to change.
    setFixedHeight(total);
    layOut();
    // The current row (the totals row after a fill) stays in sight of the
    // grid's new height.
    if (m_grid->currentIndex().isValid())
        m_grid->scrollTo(m_grid->currentIndex());
}

void Report::layOut()
{
    if (isMinimized())
        return;
    const int width = std::max(m_client->width(), px(DesignWidth));
    // The extra width d moves controls on the right by d and controls in the middle by d/2; for
    // example, 150 px beyond the design width moves the status box 75 px and the date options 150
    // px.
    const int d = width - px(DesignWidth);
    const int gridWidth = width - px(200);
    const int left = px(100);

    m_title->setGeometry(left, py(60), gridWidth, py(560));
    m_titleLabel->setGeometry(px(120), py(30), px(3000), py(480));
    m_titlePicture->setGeometry(px(8830) + d, py(30), px(480), py(480));
    m_underline->setGeometry(px(6100) + d, py(500), px(2600), py(30));

    const int groupTop = py(680);
    const int groupHeight = py(1300);
    m_contactGroup->setGeometry(left, groupTop, px(3000), groupHeight);
    m_contactBox->setGeometry(px(120), py(300), px(2760), py(315));
    m_allContacts->setGeometry(px(120), py(800), px(2000), py(255));
    m_filterGroup->setGeometry(left + px(3000) + px(20), groupTop, gridWidth - px(3000) - px(20),
                               groupHeight);
    m_projectLabel->setGeometry(px(120), py(240), px(1400), py(210));
    m_projectBox->setGeometry(px(120), py(450), px(1400), py(315));
    m_statusLabel->setGeometry(px(1600) + d / 2, py(240), px(1400), py(210));
    m_statusBox->setGeometry(px(1600) + d / 2, py(450), px(1400), py(315));
    for (int i = 0; i < 4; ++i)
        m_dateOptions[i]->setGeometry(px(3080) + d, py(200 + 240 * i), px(1420), py(240));
    m_fromLabel->setGeometry(px(4560) + d, py(200), px(1600), py(210));
    m_fromBox->setGeometry(px(4560) + d, py(410), px(1300), py(300));
    m_fromButton->setGeometry(px(5860) + d, py(410), px(300), py(300));
    m_thruLabel->setGeometry(px(4560) + d, py(750), px(1600), py(210));
    m_thruBox->setGeometry(px(4560) + d, py(960), px(1300), py(300));
    m_thruButton->setGeometry(px(5860) + d, py(960), px(300), py(300));

    const int gridTop = py(2050);
    // Only the grid's position and width are set here; its height comes from sizeToRows.
    m_grid->setGeometry(left, gridTop, gridWidth, m_grid->height());
    m_bottom->setGeometry(left, gridTop + m_grid->height() + py(60), gridWidth, py(480));
    m_editButton->setGeometry(0, py(40), px(1900), py(400));
    m_printButton->setGeometry(px(3765) + d / 2, py(40), px(1900), py(400));
    m_newButton->setGeometry(px(7530) + d, py(40), px(1900), py(400));
    if (m_entry)
        m_entry->place();
}

void Report::centreOnScreen()
{
    // A minimized window is restored before it is centred.
    if (isMinimized())
        showNormal();
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    QRect place = frameGeometry();
    // The whole frame, title bar included, is centred in the screen's available area.
    place.moveCenter(shown->availableGeometry().center());
    move(place.topLeft());
    raise();
}

void Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show runs the start-up steps.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    firstActivation();
}

void Report::firstActivation()
{
    if (m_prefs.newTransAuto)
        m_entry->openNew();
    if (m_prefs.allOpportunitiesAuto)
        setAllContacts(true);
    // Runs refilterAndSort directly, while m_loading is still true, so the signal-driven refilters
    // stay off until the dates are in place.
    pickDateFilter(DateFilter::Future);
    m_loading = false;
    layOut();
    centreOnScreen();
}

void Report::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout while loading, filling or minimized; a fill lays out through sizeToRows itself.
    if (m_loading || m_filling || isMinimized())
        return;
    layOut();
}

void Report::reject()
{
    // Esc belongs to the entry panel while it is open.
    if (m_entry->isVisible()) {
        m_entry->cancel();
        return;
    }
    QDialog::reject();
}

void Report::done(int result)
{
    // The flag makes sure the width is saved and onClosed runs only once, even when done is
    // reached again.
    if (!m_closedOnce) {
        m_closedOnce = true;
        // The width is stored in twips, which the constructor converts back to pixels.
        TrackerSettings::setScreenWidth(pixelsToTwipsX(width(), this));
        if (onClosed)
            onClosed();
    }
    QDialog::done(result);
}

bool Report::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The Delete key is swallowed and asks for confirmation before removing the current
        // record.
        deleteOpportunity();
        return true;
    }
    if (watched == m_projectBox && event->type() == QEvent::FocusOut) {
        const int at = m_projectBox->findText(m_projectFilter);
        // Focus-out is not consumed; the box only shows the active project filter again.
        if (at >= 0)
            m_projectBox->setCurrentIndex(at);
    }
    return QDialog::eventFilter(watched, event);
}
