/*
 * Holds the entries of one timed playlist window, builds its controls and shows the entries as
 * table rows. A new entry is appended with a player of its own, opened at once, left to the loader
 * or not opened, and the list is kept ordered by start time. Row n shows `entries[n]`, so whatever
 * reorders the entries must rebuild the rows afterwards. The rows are written in passes:
 * `WriteRows` asks `RowPasses` how far it may go and is called again by it for the rest. A cart
 * entry stores a reference as its title, which is looked up each time it is shown.
 */
#include "timed/timedstartwindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "common/numberparser.h"
#include "common/pstring.h"
#include "common/rowpasses.h"
#include "platform/ui/settledgeometry.h"
#include "platform/ui/tablerelease.h"
#include "platform/ui/windowstack.h"
#include "player/soundplayer.h"
#include "timed/cartreferencetitle.h"
#include "timed/listboxcopypaste.h"
#include "timed/timedplaylistfile.h"
#include "timed/timedplaylistswindow.h"
#include "transfer/cartslots.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int controlsHeight = 64; // the device and channel rows above the list
constexpr int scheduleCheckMs = 500;

// Drops the fraction toward zero, 59.9 giving 59, and bounds the result, since casting a double
// beyond the range of qint64 is undefined.
qint64 wholeSeconds(double seconds)
{
    return NumberParser::clampToInteger(std::trunc(seconds), std::numeric_limits<qint64>::min(),
                                        std::numeric_limits<qint64>::max());
}

QString durationText(const TimedEntry& entry)
{
    return App::SecondsToTimeString(entry.duration) + QLatin1Char(' ');
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QRect& place)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    return field;
}

} // namespace

TimedStartWindow::TimedStartWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimedStartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Untitled"));
    // Must exist before the first `BuildRows`, which restarts it without a null check.
    rowPasses = new RowPasses([this] { WriteRows(); }, this);
    settledGeometry = new SettledGeometry(*this);
    CreateControls();
    // The menu bar lies inside the window: the smallest window still shows
    // the whole device and channel rows under it.
    setMinimumSize(minimumWidth, minimumHeight + layout()->menuBar()->sizeHint().height());
    setMaximumSize(maximumWidth, maximumHeight);
    resize(designedWidth, designedHeight);
    EntryList_Open();
    // Connected only after the controls are built and set up, so nothing done to them before this
    // reaches these handlers.
    ConnectControls();
    AddMenuHandlers();
    playerLoader = new ListLoader(*this, this);
    ScheduleTimer->start();
    app().windowStack().add(this);
    app().addSoundFileHolder(this);
}

TimedStartWindow::~TimedStartWindow()
{
    // Unregistered first, so the application does not ask a window that is being torn down for its
    // files.
    app().removeSoundFileHolder(this);
    // Players go with their entries; stopped first, so that each play is logged.
    StopAllPlayers();
    TableRelease::start(*EntryList);
    EntryList = nullptr;
}

TimedStartWindow* TimedStartWindow::Create()
{
    auto* window = new TimedStartWindow;
    window->Show();
    return window;
}

void TimedStartWindow::OpenFile(const QString& file)
{
    ReadInBackground(file, [file](const TimedPlaylistFile::FileRead& read) { OpenRead(file, read); });
}

TimedStartWindow* TimedStartWindow::OpenRead(const QString& file, const TimedPlaylistFile::FileRead& read)
{
    auto* window = new TimedStartWindow;
    // Set before `TakeRead`, which takes the list as the one read from `myFile`. After a failure
    // the window was never shown or closed, so delete-on-close cannot remove it and it is deleted
    // here.
    window->myFile = file;
    if (!window->TakeRead(read)) {
        delete window;
        return nullptr;
    }
    window->SetSoundOutputDevices();
    window->Show();
    return window;
}

void TimedStartWindow::Show()
{
    app().windowStack().showAndRaise(this);
}

// Asked twice a second: the window stack holds a few dozen windows, where
// Qt's list of top-level windows walks every widget of every rack.
bool TimedStartWindow::AnyPlaying()
{
    for (QWidget* window : app().windowStack().windows())
        if (const auto* list = qobject_cast<const TimedStartWindow*>(window); list && list->playing)
            return true;
    return false;
}

void TimedStartWindow::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    auto* controls = new QWidget(this);
    // The controls inside are placed at fixed positions without a layout, so the height is fixed
    // too and the table takes all the remaining space.
    controls->setFixedHeight(controlsHeight);
    EntryList = new ListboxCopyPaste(this);
    EntryList->setObjectName(QStringLiteral("EntryList"));
    ScheduleTimer = new QTimer(this);
    ScheduleTimer->setObjectName(QStringLiteral("ScheduleTimer"));
    ScheduleTimer->setInterval(scheduleCheckMs);
    PopupSoundOutputDevice = new QComboBox(controls);
    PopupSoundOutputDevice->setObjectName(QStringLiteral("PopupSoundOutputDevice"));
    PopupSoundOutputDevice->setGeometry(10, 6, 382, 24);
    // Made before the left channel's field although it stands to the right of it. Qt's default Tab
    // order follows creation, so swapping these lines changes it.
    EditRightChannel = makeField(controls, "EditRightChannel", {310, 36, 60, 22});
    RightChannelLabel = makeLabel(controls, "RightChannelLabel", QStringLiteral("Right Channel:"), {200, 36, 104, 22});
    EditLeftChannel = makeField(controls, "EditLeftChannel", {106, 36, 60, 22});
    LeftChannelLabel = makeLabel(controls, "LeftChannelLabel", QStringLiteral("Left Channel:"), {10, 36, 90, 22});
    layout->addWidget(controls);
    layout->addWidget(EntryList, 1);
}

void TimedStartWindow::ConnectControls()
{
    connect(ScheduleTimer, &QTimer::timeout, this, &TimedStartWindow::ScheduleTimer_Action);
    // This signal and the two text signals below also fire when code sets the index or text, not
    // only when the user does, unless signals are blocked meanwhile.
    connect(PopupSoundOutputDevice, &QComboBox::currentIndexChanged, this, &TimedStartWindow::PopupSoundOutputDevice_Change);
    connect(EditLeftChannel, &QLineEdit::textChanged, this, &TimedStartWindow::EditLeftChannel_TextChange);
    connect(EditRightChannel, &QLineEdit::textChanged, this, &TimedStartWindow::EditRightChannel_TextChange);
    connect(EntryList, &QTableWidget::cellClicked, this,
            [this](int row, int column) { EntryList_CellClick(row, column); });
}

void TimedStartWindow::AddMenuHandlers()
{
    BindMenuHandler(QStringLiteral("EditClear"), [this](int) { return EditClear(); });
    BindMenuHandler(QStringLiteral("ManagementResetStartTimes"), [this](int) { return ManagementResetStartTimes(); });
    BindMenuHandler(QStringLiteral("FileSavePlaylist"), [this](int) { return FileSavePlaylist(); });
}

void TimedStartWindow::AddEntry(const QString& file, const QByteArray& title, double start)
{
    // A refused entry leaves order, rows and `dirty` as they were.
    if (!AppendEntry(file, title, start, PlayerOpen::now))
        return;
    SortEntries();
    BuildRows();
    dirty = true;
}

bool TimedStartWindow::AppendEntry(const QString& file, const QByteArray& title, double start, PlayerOpen open)
{
    // The file stores the count as an Int16, so a longer list could not be written whole.
    if (numFiles() >= TimedPlaylistFile::maxEntries)
        return false;
    TimedEntry entry;
    // Every entry gets a player, even one that is not opened now, so `OpenPlayer` can use it
    // without a check.
    entry.movie = std::make_unique<SoundPlayer>();
    entry.file = file;
    entry.title = title;
    entry.startTime = start;
    if (open == PlayerOpen::now)
        OpenPlayer(entry);
    // Until the loader has this entry opened, its duration stays 0 and `waiting` marks it as still
    // to do. With `never` the duration stays 0 as well, but nothing is marked.
    if (open == PlayerOpen::later) {
        entry.waiting = PlayerOpening{file};
        playerLoader->Start();
    }
    entries.push_back(std::move(entry));
    return true;
}

void TimedStartWindow::OpenPlayer(TimedEntry& entry)
{
    entry.movie->OpenSoundFile(entry.file);
    entry.duration = wholeSeconds(entry.movie->Duration());
    // Clearing the mark is what makes `waitingPlayer` return null for this entry from now on.
    entry.waiting.reset();
}

// The pointer leads into the entry itself, so it must not be kept: adding or sorting entries, or
// opening the player, makes it stale. The index must be below `entryCount()`.
PlayerOpening* TimedStartWindow::waitingPlayer(qint64 index)
{
    std::optional<PlayerOpening>& waiting = entries[std::size_t(index)].waiting;
    return waiting ? &*waiting : nullptr;
}

void TimedStartWindow::openWaitingPlayer(qint64 index)
{
    TimedEntry& entry = entries[std::size_t(index)];
    OpenPlayer(entry);
    // The order does not depend on the duration, so one cell is enough and no sort is needed. If
    // `WriteRows` has not reached this row yet, it writes the same text later.
    EntryList->SetCell(int(index), 3, durationText(entry));
}

void TimedStartWindow::AddFile(const QString& file, const QByteArray& title, double start)
{
    if (file.isEmpty())
        return;
    AddEntry(file, title, start);
}

void TimedStartWindow::AddCartFile(int rack, int cart, double start)
{
    // A slot of a rack without a window, or beyond the racks, adds nothing.
    const CartClass* source = app().cartSlots().At(rack, cart);
    if (!source || source->file.isEmpty())
        return;
    // The title refers to the rack and slot, while the file is the one the cart has at this
    // moment. If the cart is changed later, the shown title follows it but `entry.file` does not.
    AddEntry(source->file, CartReferenceTitle::make(rack, cart, source->title), start);
}

// Needed after start times are changed in place, as the rows must be rebuilt from the new order.
void TimedStartWindow::CalcStats()
{
    SortEntries();
    BuildRows();
}

// The exchange sort exactly: equal start times keep no particular order,
// and lists saved by earlier runs must come back in the same order. On
// entries in order it changes nothing, and on entries in order but for the
// last, as adding one leaves them, it comes down to the last one's pass
// over the others; a full sort of a long list on every entry read made
// opening it take hours, and so did looking for the run in order from the
// first entry each time.
std::size_t TimedStartWindow::SortEntries(std::size_t knownInOrder)
{
    // The caller vouches for the first `knownInOrder` entries; they are not compared again.
    const auto inOrder = orderedPrefix(knownInOrder);
    const std::size_t n = entries.size();
    // Also catches the empty list, for which `n - 1` below would wrap round and `back()` would
    // have no entry.
    if (inOrder == n)
        return n;
    if (inOrder == n - 1) {
        // A reference to the last slot, whose content changes with every swap below; the added
        // start time is therefore copied first.
        TimedEntry& last = entries.back();
        const double added = last.startTime;
        // Skips the entries that start no later than the new one. A start that is not a number
        // compares false with all of them, so the search ends at the last slot and the entry stays
        // there.
        const auto from = std::upper_bound(entries.begin(), entries.end() - 1, added,
                                           [](double start, const TimedEntry& entry) { return start < entry.startTime; });
        // Each swap puts the carried entry down and picks up the one it displaces. Adding 20 to
        // 10, 30a, 30b, 40 swaps it with 30a, passes 30b as equal, then swaps 30a with 40: 10, 20,
        // 30b, 30a, 40. The equal pair changes places just as in the full exchange sort, so a
        // plain insert would give another order.
        for (auto i = from; i != entries.end() - 1; ++i)
            if (last.startTime < i->startTime)
                std::swap(*i, last);
        // Carried into a run in order, a number leaves the whole run in order.
        return std::isnan(added) ? n - 1 : n;
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (entries[j].startTime < entries[i].startTime)
                std::swap(entries[i], entries[j]);
    // Counted afresh instead of taken as `n`, because a start that is not a number is never
    // swapped by the comparison and can leave the list out of order.
    return orderedPrefix(0);
}

// How many entries from the first are in order, given that the first
// `knownInOrder` are. A start time that is not a number compares neither
// way, so it ends the run.
std::size_t TimedStartWindow::orderedPrefix(std::size_t knownInOrder) const
{
    std::size_t k = knownInOrder;
    // For 10, 20, 15 the result is 2. The test for `k == 0` comes first, so the entry before the
    // first is never read.
    while (k < entries.size() && !std::isnan(entries[k].startTime)
           && (k == 0 || entries[k - 1].startTime <= entries[k].startTime))
        ++k;
    return k;
}

void TimedStartWindow::BuildRows()
{
    // Going through zero rows drops the old cells, so rows waiting for a later pass are blank
    // rather than showing a former entry.
    EntryList->setRowCount(0);
    EntryList->setRowCount(int(entries.size()));
    // Must come before `WriteRows`, which starts at the row where the passes last stopped.
    rowPasses->restart();
    WriteRows();
}

void TimedStartWindow::WriteRows()
{
    const int from = rowPasses->written();
    // Bounded by the rows as well, because `AppendEntry` adds entries without making rows for
    // them.
    const int to = rowPasses->allow(int(std::min(entries.size(), std::size_t(EntryList->rowCount()))));
    for (int row = from; row < to; ++row) {
        const TimedEntry& entry = entries[std::size_t(row)];
        EntryList->SetCell(row, 0, entry.hasPlayed ? QStringLiteral("\u2022") : QStringLiteral(" "));
        EntryList->SetCell(row, 1, DisplayTitle(entry));
        EntryList->SetCell(row, 2, App::SecondsToTimeString(wholeSeconds(entry.startTime)));
        EntryList->SetCell(row, 3, durationText(entry));
    }
}

QString TimedStartWindow::DisplayTitle(const TimedEntry& entry) const
{
    if (!CartReferenceTitle::isCartReference(entry.title))
        return PString::decode(entry.title);
    // A reference that names no slot, or a slot with no cart to be found, shows an empty title
    // rather than the raw reference.
    const auto slot = CartReferenceTitle::slotOf(entry.title);
    const CartClass* cart = slot ? app().cartSlots().At(slot->rack, slot->cart) : nullptr;
    return cart ? cart->title : QString();
}

// Fills a window that the caller has made and shows itself; unlike `OpenRead`, it keeps the window
// whatever `TakeRead` returns.
void TimedStartWindow::init(const QString& file, const TimedPlaylistFile::FileRead& read)
{
    if (file.isEmpty())
        return;
    myFile = file;
    TakeRead(read);
    SetSoundOutputDevices();
    setWindowTitle(QFileInfo(file).fileName());
}

// Looks for an open browser instead of calling `ShowShared`, which would open one or bring it to
// the front.
void TimedStartWindow::UpdatePlayListWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TimedPlaylistsWindow*>(window))
            browser->BuildPlaylistList();
}

QStringList TimedStartWindow::documentFiles() const
{
    return myFile.isEmpty() ? QStringList() : QStringList{myFile};
}

// Expects a path that is already canonical, so that links to the same file match. A file listed
// twice counts twice; one that no longer exists has an empty canonical path and matches no real
// file.
int TimedStartWindow::referencesTo(const QString& canonicalPath) const
{
    int count = 0;
    for (const TimedEntry& entry : entries)
        if (!entry.file.isEmpty() && QFileInfo(entry.file).canonicalFilePath() == canonicalPath)
            ++count;
    return count;
}

void TimedStartWindow::StopAllPlayers()
{
    for (TimedEntry& entry : entries) {
        if (entry.movie)
            entry.movie->Stop();
        // `hasPlayed` is left alone: stopping an entry does not undo that it was started.
        entry.moviePlaying = false;
    }
    playing = false;
}
