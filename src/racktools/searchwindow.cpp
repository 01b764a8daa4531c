/*
 * Searches the stored rack files for cart titles and lists the matches. The search button empties
 * the list and reads the files by rack number; each match becomes a row that also carries its rack
 * and cart numbers in two hidden columns. A double-click reads these numbers back, turns the rack
 * number into a menu position and has the application show that rack.
 */
#include "racktools/searchwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/pstring.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"
#include "rackfile/cartrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum Column { RackColumn, CartColumn, RackNumberColumn, CartNumberColumn };
constexpr int designedWidth = 600;
constexpr int designedHeight = 400;
} // namespace

SearchWindow::SearchWindow(QWidget* parent)
    : QDialog(parent), SearchField(nullptr), SearchButton(nullptr), ResultList(nullptr), content_(new QWidget(this))
{
    // Each window frees itself when closed, so a pointer kept from ShowNew is no longer valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(false);
    setWindowTitle(QStringLiteral("Search"));
    setMinimumSize(64, 64);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    layout->addWidget(content_);
    SearchField = UtilityWindowFrame::place(new QLineEdit(content_), "SearchField", {20, 15, 330, 22});
    SearchButton = UtilityWindowFrame::place(new QPushButton(QStringLiteral("Search"), content_), "SearchButton",
                                             {491, 15, 80, 20});
    ResultList = UtilityWindowFrame::place(new QTreeWidget(content_), "ResultList", {20, 49, 560, 332});
    SearchButton->setDefault(true);
    ResultList->setColumnCount(4);
    ResultList->setRootIsDecorated(false);
    ResultList->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultList->header()->setSectionResizeMode(QHeaderView::Fixed);
    ResultList->header()->setStretchLastSection(false);
    // Hidden columns still hold their text; ResultList_DoubleClick depends on it to know which
    // cart a row stands for.
    ResultList->setColumnHidden(RackNumberColumn, true);
    ResultList->setColumnHidden(CartNumberColumn, true);
    setTabOrder(SearchField, SearchButton);
    setTabOrder(SearchButton, ResultList);
    connect(SearchButton, &QPushButton::clicked, this, &SearchWindow::SearchButton_Action);
    connect(ResultList, &QTreeWidget::itemDoubleClicked, this, &SearchWindow::ResultList_DoubleClick);
    // The menu bar takes its height from the window, so it is added here to leave the content its
    // designed 600 by 400.
    resize(designedWidth, designedHeight + layout->menuBar()->sizeHint().height());
    app().windowStack().add(this);
    Event_Open();
}

SearchWindow* SearchWindow::ShowNew()
{
    auto* window = new SearchWindow;
    app().windowStack().showAndRaise(window);
    return window;
}

void SearchWindow::Event_Open()
{
    ResultList->setHeaderLabels({QStringLiteral("Rack"), QStringLiteral("Cart"), QString(), QString()});
}

void SearchWindow::keyPressEvent(QKeyEvent* event)
{
    // There is no Cancel button: Escape does not close the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void SearchWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list grows with the window; its two visible columns take 40% each.
    const QSize area = content_->size();
    // A content width of 600 gives a list 560 wide and columns of 224 each. The lower limit of 0
    // matters for small windows: at the minimum height of 64, the 68 taken off would give a
    // negative height.
    const int listWidth = std::max(0, area.width() - 40);
    ResultList->setGeometry(20, 49, listWidth, std::max(0, area.height() - 68));
    // The list's own width: its viewport is laid out only later.
    const int column = listWidth * 40 / 100;
    ResultList->setColumnWidth(RackColumn, column);
    ResultList->setColumnWidth(CartColumn, column);
}

// Empty text needs its own rule because `contains` finds an empty string in every title, even an
// empty one. Otherwise "jing" finds "News Jingle".
bool SearchWindow::Matches(const QString& title, const QString& text)
{
    // An empty text finds every cart that has a title.
    if (text.isEmpty())
        return !title.isEmpty();
    return title.contains(text, Qt::CaseInsensitive);
}

void SearchWindow::SearchButton_Action()
{
    // Cleared before the folder is checked, so a search that cannot run leaves an empty list and
    // not the rows of the previous one.
    ResultList->clear();
    const QString folder = app().ourRacksFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString text = SearchField->text();
    // `n` is the number in the file's name, not a menu position, so rows come in rack number order
    // however the menu is arranged.
    for (int n = 1; n <= app().numRacks(); ++n)
        SearchRackFile(QDir(folder).filePath(QStringLiteral("Rack ") + QString::number(n)), n, text);
}

void SearchWindow::SearchRackFile(const QString& path, int rackNumber, const QString& text)
{
    // Only regular files: a FIFO in the folder would block the search.
    QFile stored(path);
    if (!PlainFiles::openForReading(stored))
        return;
    BigEndianReader stream(&stored);
    // The fields must be read in file order. Values that are not needed here, this one and the two
    // after the name, are still read so that the stream stands at the first cart record.
    stream.readInt16();
    // The count is signed; zero or a negative value skips the loop below. A count larger than the
    // records present ends when the stream fails.
    const qint16 count = stream.readInt16();
    const QString rackName = PString::decode(stream.readPString());
    stream.readInt16();
    stream.readInt16();
    // One scratch cart for the whole file; a damaged record ends this file
    // and keeps the rows found before it. Only titles are wanted: the sound
    // files are not looked for.
    CartClass scratch;
    for (int m = 1; m <= count && !stream.failed(); ++m) {
        CartRecord::ReadWithoutFile(scratch, stream);
        // Tested again after the read, so that a record cut off halfway adds no row. `m` also
        // counts the carts that do not match, which keeps it equal to the cart's place in the
        // file.
        if (!stream.failed() && Matches(scratch.title, text))
            AddRow(rackName, scratch.title, rackNumber, m);
    }
}

void SearchWindow::AddRow(const QString& rackName, const QString& title, int rackNumber, int cartNumber)
{
    // Constructing the item with the list as parent appends the row and gives the list ownership,
    // so `clear` deletes it.
    auto* row = new QTreeWidgetItem(ResultList);
    row->setText(RackColumn, rackName);
    row->setText(CartColumn, title);
    row->setText(RackNumberColumn, QString::number(rackNumber));
    row->setText(CartNumberColumn, QString::number(cartNumber));
}

void SearchWindow::ResultList_DoubleClick()
{
    const QList<QTreeWidgetItem*> selected = ResultList->selectedItems();
    if (selected.isEmpty())
        return;
    const int n = selected.first()->text(RackNumberColumn).toInt();
    const int m = selected.first()->text(CartNumberColumn).toInt();
    // The menu order is looked up at the double-click, so a reordering since the search is
    // respected. With the order 3, 1, 2, a row for rack 3, cart 5 calls DisplayRack(0, 4). A rack
    // that is not in the order does nothing.
    for (int p = 0; p < app().preferences().rackMenuOrder.size() && p < app().numRacks(); ++p) {
        if (app().preferences().rackMenuOrder[p] == n) {
            app().DisplayRack(p, m - 1);
            return;
        }
    }
}
