/*
 * Shows a rack as a table, one row per cart, and writes edits straight into the carts. Init fills
 * the rows through CellText and CellChecked; a later change of a cell arrives in ItemChanged,
 * which sends typed cells to WriteText and check boxes to WriteCheck. Color and File cells cannot
 * be typed in: a press records the cell, and a double-click opens the picker for it. A row's index
 * is also its cart's index, so rows must stay in rack order. The Color cell's text doubles as the
 * data its swatch is painted from.
 */
#include "racktools/rackspreadsheetwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "cart/carthotkey.h"
#include "common/numberparser.h"
#include "editors/numbertext.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/windowstack.h"
#include "rack/rackeditingtools.h"
#include "rack/rackwindow.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using NumberText::int16High;
using NumberText::int16Low;
using NumberText::int32High;
using NumberText::int32Low;

// Event_Open reads both tables by column number, so a new column needs its entry at the same place
// in each.
const char* const headings[RackSpreadsheetWindow::columnCount] = {"Num",   "Cart Name", "Hotkey",  "Fade Rate",
                                                                  "In",    "Out",       "Fadeout", "Color",
                                                                  "Loop",  "Disable",   "Restart", "Abort",
                                                                  "Rate",  "Pitch",     "Repeat",  "Left",
                                                                  "Right", "Chan",      "Note",    "Log",
                                                                  "File"};
const int widths[RackSpreadsheetWindow::columnCount] = {40, 300, 60, 75, 40, 40, 75, 50, 50, 60, 60,
                                                        50, 50,  50, 60, 50, 50, 50, 50, 50, 600};

constexpr qreal smallestCellPoints = 6.0;

// The columns typed in place. The tests are ranges, so the order of the column constants matters:
// Num, Color and File must stay outside them.
bool IsTextColumn(int column)
{
    return (column >= RackSpreadsheetWindow::NameColumn && column <= RackSpreadsheetWindow::FadeoutColumn)
           || (column >= RackSpreadsheetWindow::RateColumn && column <= RackSpreadsheetWindow::NoteColumn);
}

bool IsCheckColumn(int column)
{
    return (column >= RackSpreadsheetWindow::LoopColumn && column <= RackSpreadsheetWindow::AbortColumn)
           || column == RackSpreadsheetWindow::LogColumn;
}

// A typed number cut toward zero and held to the width the rack file stores.
qint64 Whole(double value, qint64 low = int16Low, qint64 high = int16High)
{
    return NumberParser::clampToInteger(value, low, high);
}

// "#.#####": at most five decimals, no trailing zeros, no trailing point.
QString RateFactorText(qint64 rateValue)
{
    // The stored value is the distance below normal speed in 65536ths: 0 shows as "1", 32768 as
    // "0.5" and -65536 as "2".
    QString text = QString::number(1.0 - double(rateValue) / 65536.0, 'f', 5);
    // Five decimals guarantee a point, which stops the stripping before the whole part: "10.00000"
    // becomes "10." and then "10".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Paints the "Color" column as swatches and leaves every other cell to the list.
class SpreadsheetCellDelegate : public QStyledItemDelegate {
public:
    explicit SpreadsheetCellDelegate(RackSpreadsheetWindow* window) : QStyledItemDelegate(window), window_(window) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell painter changes the pen, so the state is saved and restored around it before
        // the list paints anything else.
        painter->save();
        const bool painted = window_->CartTable_CellBackgroundPaint(*painter, option.rect, index.row(), index.column());
        painter->restore();
        if (painted || window_->CartTable_CellTextPaint(index.column()))
            return;
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    RackSpreadsheetWindow* window_;
};

// A double-click anywhere in the list acts on the cell pressed last, also
// below the rows.
class DoubleClickFilter : public QObject {
public:
    explicit DoubleClickFilter(RackSpreadsheetWindow* window) : QObject(window), window_(window) {}

    // The event is only observed and then passed on, so the table still opens its own editor on an
    // editable cell.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            window_->CartTable_DoubleClick();
        return QObject::eventFilter(watched, event);
    }

private:
    RackSpreadsheetWindow* window_;
};

} // namespace

RackSpreadsheetWindow::RackSpreadsheetWindow(QWidget* parent)
    : QMainWindow(parent), CartTable(new QTableWidget(0, columnCount))
{
    // The window frees itself when closed; install keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(64, 64);
    setMenuBar(app().menuBar().createMenuBar(this));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    // The designed list is 800 x 422 in a 802 x 442 window, anchored to every edge.
    layout->setContentsMargins(0, 0, 2, 20);
    layout->addWidget(CartTable);
    setCentralWidget(content);
    CartTable->setObjectName(QStringLiteral("CartTable"));
    CartTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CartTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting would break the link between row and cart index, and edits would reach the wrong
    // carts.
    CartTable->setSortingEnabled(false);
    CartTable->verticalHeader()->hide();
    CartTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CartTable->horizontalHeader()->setSectionsClickable(false);
    CartTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CartTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CartTable->setItemDelegate(new SpreadsheetCellDelegate(this));
    CartTable->viewport()->installEventFilter(new DoubleClickFilter(this));
    connect(CartTable, &QTableWidget::cellPressed, this,
            [this](int row, int column) { CartTable_CellClick(row, column, 0, 0); });
    // This signal also comes for changes made by code, not just by the user; ItemChanged has to
    // tell them apart.
    connect(CartTable, &QTableWidget::itemChanged, this, &RackSpreadsheetWindow::ItemChanged);
    resize(802, 442 + menuBar()->sizeHint().height());
    app().windowStack().add(this);
    Event_Open();
    app().windowStack().showAndRaise(this);
}

void RackSpreadsheetWindow::install()
{
    // Each call makes a window of its own. The constructor sets up the columns and the repeat
    // font, which Init needs for its rows.
    RackEditingTools::installSpreadsheet([](RackWindow* rack) { (new RackSpreadsheetWindow)->Init(rack); });
}

void RackSpreadsheetWindow::Event_Open()
{
    for (int column = 0; column < columnCount; ++column) {
        CartTable->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromLatin1(headings[column])));
        CartTable->setColumnWidth(column, widths[column]);
    }
    repeatFont_ = FontFitting(App::SecondsToTimeString(0), widths[RepeatColumn]);
}

// Shrinks the list's font in half-point steps until the text fits. At the smallest size it gives
// up, and the text may still be cut.
QFont RackSpreadsheetWindow::FontFitting(const QString& text, int columnWidth) const
{
    // A cell keeps a margin of the focus frame and one pixel on each side, and a grid line.
    const int margin = CartTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, CartTable) + 1;
    // With a margin of 3, a column of 60 leaves 60 - 6 - 1 = 53 pixels for the text.
    const int room = columnWidth - 2 * margin - 1;
    QFont font = CartTable->font();
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > smallestCellPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

void RackSpreadsheetWindow::Init(RackWindow* rack)
{
    wind = rack;
    setWindowTitle((rack ? rack->rackName : QString()) + QStringLiteral(" Speadsheet View"));
    // While this is set, ItemChanged ignores the cells being placed. Otherwise filling the table
    // would write into the carts, and a fade rate of 0, for one, would come back as 1.
    filling_ = true;
    for (int i = 0; rack && i < rack->numCarts; ++i)
        FillRow(i, CartOfRow(i));
    filling_ = false;
}

void RackSpreadsheetWindow::FillRow(int row, CartClass* cart)
{
    CartTable->insertRow(row);
    auto* number = new QTableWidgetItem(QString::number(row));
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    CartTable->setItem(row, NumColumn, number);
    // A row without a cart has no item beyond its number, so code that looks up a cell must expect
    // null.
    if (!cart)
        return;
    for (int column = NameColumn; column < columnCount; ++column) {
        auto* item = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (IsCheckColumn(column)) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(CellChecked(*cart, column) ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setText(CellText(*cart, column));
            // Every repeat period is as wide as "00:00:00", which the list's
            // own size would cut.
            if (column == RepeatColumn)
                item->setFont(repeatFont_);
            // Color and File cells get their text here but stay read-only; their pickers change
            // them.
            if (IsTextColumn(column))
                flags |= Qt::ItemIsEditable;
        }
        item->setFlags(flags);
        CartTable->setItem(row, column, item);
    }
}

CartClass* RackSpreadsheetWindow::CartOfRow(int row) const
{
    // Rows past the grid show only their number: the count comes from the file.
    if (!wind || row < 0 || row >= wind->numCarts || row >= wind->carts().size())
        return nullptr;
    return wind->cart(row);
}

// The counterpart of WriteText: a unit or offset changed in one must be changed in the other, or
// an edit would store something other than what the cell shows.
QString RackSpreadsheetWindow::CellText(const CartClass& cart, int column)
{
    switch (column) {
    case NameColumn:
        return cart.title;
    case HotkeyColumn:
        return cart.hotkey;
    case FadeRateColumn:
        return QString::number(cart.fadeRate);
    case InColumn:
        return QString::number(cart.startOffset);
    case OutColumn:
        return QString::number(cart.endOffset);
    case FadeoutColumn:
        return QString::number(cart.fadeoutTime);
    case ColorColumn:
        return ColorText(cart.buttonColor);
    case RateColumn:
        return RateFactorText(cart.rateValue);
    case PitchColumn:
        return QString::number(cart.pitchValue);
    case RepeatColumn:
        return App::SecondsToTimeString(cart.repeatPeriod);
    case LeftColumn:
        return QString::number(cart.leftCh);
    case RightColumn:
        return QString::number(cart.rightCh);
    case ChanColumn:
        // Channels are kept from 0 and shown from 1, so 0 shows as "1"; a negative channel leaves
        // the cell blank.
        return cart.MidiNoteChannel >= 0 ? QString::number(cart.MidiNoteChannel + 1) : QString();
    case NoteColumn:
        // Notes are kept with 1000 added: 1060 shows as "60". Zero or less leaves the cell blank.
        return cart.MidiNote > 0 ? QString::number(cart.MidiNote - 1000) : QString();
    case FileColumn:
        return cart.file.isEmpty() ? QString() : QFileInfo(cart.file).absoluteFilePath();
    default:
        return {};
    }
}

bool RackSpreadsheetWindow::CellChecked(const CartClass& cart, int column)
{
    switch (column) {
    case LoopColumn:
        return cart.looping;
    case DisableColumn:
        return cart.oneShot;
    case RestartColumn:
        return cart.clickRestartsPlayback;
    case AbortColumn:
        return cart.abort;
    case LogColumn:
        return cart.LogFilePlay;
    default:
        return false;
    }
}

// Stores a typed cell in the cart, undoing the conversions of CellText. Numbers are held to their
// range here, before they reach the cart.
void RackSpreadsheetWindow::WriteText(CartClass& cart, int column, const QString& text)
{
    const double v = NumberParser::toDouble(text);
    switch (column) {
    case NameColumn:
        cart.title = text;
        break;
    case HotkeyColumn:
        cart.hotkey = CartHotKey::FromTyped(text);
        break;
    // A rate below 1 would never end a fade, or raise the volume in one.
    case FadeRateColumn:
        cart.fadeRate = std::max<qint64>(Whole(v), 1);
        break;
    case InColumn:
        cart.startOffset = Whole(v);
        break;
    case OutColumn:
        cart.endOffset = Whole(v);
        break;
    case FadeoutColumn:
        cart.fadeoutTime = Whole(v);
        break;
    case RateColumn:
        // Solves RateFactorText for the stored value: 0.5 gives 32768 and 3 gives -131072. The
        // latter does not fit 16 bits, hence the wider limits.
        cart.rateValue = Whole(65536.0 - v * 65536.0, int32Low, int32High);
        break;
    case PitchColumn:
        cart.pitchValue = Whole(v);
        break;
    case RepeatColumn:
        cart.repeatPeriod = std::clamp(App::TimeStringToSeconds(text), int16Low, int16High);
        break;
    case LeftColumn:
        cart.leftCh = Whole(v);
        break;
    case RightColumn:
        cart.rightCh = Whole(v);
        break;
    // The file stores the channel plus one.
    case ChanColumn:
        // Typing 1 stores 0. The limits are one lower than usual, so that the channel plus one
        // still fits 16 bits. An emptied cell leaves the cart's channel as it was.
        if (!text.isEmpty())
            cart.MidiNoteChannel = Whole(v - 1.0, int16Low - 1, int16High - 1);
        break;
    case NoteColumn:
        // Typing 60 stores 1060; an emptied cell keeps the cart's note.
        if (!text.isEmpty())
            cart.MidiNote = Whole(v + 1000.0);
        break;
    default:
        break;
    }
}

// The counterpart of CellChecked; both must tie a column to the same cart field, as Disable is
// tied to oneShot.
void RackSpreadsheetWindow::WriteCheck(CartClass& cart, int column, bool checked)
{
    switch (column) {
    case LoopColumn:
        cart.looping = checked;
        break;
    case DisableColumn:
        cart.oneShot = checked;
        break;
    case RestartColumn:
        cart.clickRestartsPlayback = checked;
        break;
    case AbortColumn:
        cart.abort = checked;
        break;
    case LogColumn:
        cart.LogFilePlay = checked;
        break;
    default:
        break;
    }
}

QString RackSpreadsheetWindow::ColorText(const QColor& color)
{
    // Three decimal components, each followed by a space: pure red is "255 0 0 ". ColorOfText
    // relies on this order and separator.
    return QStringLiteral("%1 %2 %3 ").arg(color.red()).arg(color.green()).arg(color.blue());
}

QColor RackSpreadsheetWindow::ColorOfText(const QString& text)
{
    // The trailing space yields a fourth, empty field, which is not read. A missing component
    // counts as 0, so an empty cell gives black, and 300 is held to 255.
    const QStringList fields = text.split(u' ');
    const auto component = [&fields](int i) {
        return i < fields.size() ? int(Whole(NumberParser::toDouble(fields[i]), 0, 255)) : 0;
    };
    return QColor(component(0), component(1), component(2));
}

void RackSpreadsheetWindow::ItemChanged(QTableWidgetItem* item)
{
    // Changes made while Init fills the table are not edits.
    if (filling_ || !item)
        return;
    // Color and File fall through both tests: their pickers update the cart themselves, and
    // setting the cell's text must not do it again.
    if (IsCheckColumn(item->column()))
        CartTable_CellAction(item->row(), item->column());
    else if (IsTextColumn(item->column()))
        CartTable_CellLostFocus(item->row(), item->column());
}

bool RackSpreadsheetWindow::CartTable_CellClick(int row, int column, int, int)
{
    // Remembered for CartTable_DoubleClick, which gets no position of its own.
    lastRow = row;
    lastColumn = column;
    return false;
}

void RackSpreadsheetWindow::CartTable_CellLostFocus(int row, int column)
{
    CartClass* c = CartOfRow(row);
    if (!c || !IsTextColumn(column) || app().RefusesChanges())
        return;
    const QTableWidgetItem* item = CartTable->item(row, column);
    WriteText(*c, column, item ? item->text() : QString());
    // Title and hot key are the two typed columns that need the cart's drawing information
    // rebuilt, and this must precede the redraw.
    if (column == NameColumn || column == HotkeyColumn)
        c->SetDrawingInformation();
    c->update();
}

void RackSpreadsheetWindow::CartTable_CellAction(int row, int column)
{
    CartClass* c = CartOfRow(row);
    if (!c || !IsCheckColumn(column) || app().RefusesChanges())
        return;
    // The table has already switched the box by now, so its state is the new value.
    WriteCheck(*c, column, CartTable->item(row, column)->checkState() == Qt::Checked);
    c->update();
}

void RackSpreadsheetWindow::CartTable_DoubleClick()
{
    if (lastRow < 0 || lastRow >= CartTable->rowCount())
        return;
    // Other columns need nothing here; the table itself handles a double-click on an editable
    // cell.
    if (lastColumn == ColorColumn)
        PickColor();
    else if (lastColumn == FileColumn)
        PickFile();
}

void RackSpreadsheetWindow::PickColor()
{
    if (app().RefusesChanges())
        return;
    QTableWidgetItem* cell = CartTable->item(lastRow, ColorColumn);
    // The picker starts from the color the cell shows. No result means no choice was made, and
    // cell and cart stay as they are.
    const std::optional<QColor> picked = app().colorPicker().PickColor(QStringLiteral("Select color"),
                                                                       ColorOfText(cell ? cell->text() : QString()));
    if (!picked)
        return;
    // A row without a cart has no Color cell yet. One is made to hold the swatch, though there is
    // no cart to store the color in.
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        CartTable->setItem(lastRow, ColorColumn, cell);
    }
    cell->setText(ColorText(*picked));
    if (CartClass* c = CartOfRow(lastRow)) {
        c->buttonColor = *picked;
        c->update();
    }
}

void RackSpreadsheetWindow::PickFile()
{
    CartClass* c = CartOfRow(lastRow);
    if (!c || app().RefusesChanges())
        return;
    const QString chosen = app().fileDialogs().OpenFile(QString());
    // An empty path, or one that names no existing file, leaves the cart and its playback
    // untouched.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    // The cart plays the file it names: its play of the old one ends as any
    // stop does, so that the tally and the remote clients see it end.
    if (c->playing)
        c->ForceStopPlaying();
    // SetFile is handed the file's name along with its path. Putting the old title back afterwards
    // keeps what the user called the cart, and the drawing information is rebuilt only then, so
    // that it uses the kept title.
    const QString title = c->title;
    c->SetFile(chosen, QFileInfo(chosen).fileName());
    c->title = title;
    c->SetDrawingInformation();
    c->update();
    // The path is read back from the cart, so the cell shows what the cart holds after SetFile.
    if (QTableWidgetItem* cell = CartTable->item(lastRow, FileColumn))
        cell->setText(QFileInfo(c->file).absoluteFilePath());
}

bool RackSpreadsheetWindow::CartTable_CellBackgroundPaint(QPainter& g, const QRect& area, int row, int column)
{
    if (column != ColorColumn)
        return false;
    // True tells the delegate that the cell is dealt with, so even a row outside the table gets no
    // default painting in this column.
    if (row < 0 || row >= CartTable->rowCount())
        return true;
    const QTableWidgetItem* cell = CartTable->item(row, ColorColumn);
    g.fillRect(area, ColorOfText(cell ? cell->text() : QString()));
    g.setPen(Qt::black);
    // An outline drawn with drawRect reaches one pixel past the rectangle's width and height; the
    // adjustment keeps it inside the cell.
    g.drawRect(area.adjusted(0, 0, -1, -1));
    return true;
}

bool RackSpreadsheetWindow::CartTable_CellTextPaint(int column) const
{
    // Keeps the list from writing the color's numbers over the swatch.
    return column == ColorColumn;
}
