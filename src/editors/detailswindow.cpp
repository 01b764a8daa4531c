#include "editors/detailswindow.h"

#include "app/app.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"
#include "player/soundplayer.h"
#include "prefs/utilitywindowframe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<DetailsWindow>& shared()
{
    static QPointer<DetailsWindow> window;
    return window;
}

// The file a player was opened on: the cart's own, also when it plays a reload copy.
QString fileOf(const SoundPlayer& movie)
{
    return movie.originalFile.isEmpty() ? movie.file : movie.originalFile;
}

} // namespace

DetailsWindow::DetailsWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      PathLabel(UtilityWindowFrame::place(new QLabel(QStringLiteral("Path:"), content_), "PathLabel", {20, 14, 40, 20})),
      EditPath(UtilityWindowFrame::place(new QLineEdit(content_), "EditPath", {64, 12, 466, 22})),
      TimingList(UtilityWindowFrame::place(new QListWidget(content_), "TimingList", {20, 46, 510, 227})),
      CancelButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content_), "CancelButton",
                                             {20, 287, 80, 22})),
      OKButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("OK"), content_), "OKButton", {450, 287, 80, 22}))
{
    setWindowTitle(QStringLiteral("Untitled"));
    UtilityWindowFrame::install(this, content_, {550, 323}, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // Modal without a nested event loop: the caller goes on, the other windows wait.
    setWindowModality(Qt::ApplicationModal);
    PathLabel->setTextFormat(Qt::PlainText);
    TimingList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CancelButton->setAutoDefault(false);
    OKButton->setDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &DetailsWindow::CancelButton_Action);
    connect(OKButton, &QPushButton::clicked, this, &DetailsWindow::OKButton_Action);
}

DetailsWindow::~DetailsWindow() = default;

DetailsWindow* DetailsWindow::Shared()
{
    if (!shared())
        shared() = new DetailsWindow;
    app().windowStack().showAndRaise(shared());
    return shared();
}

void DetailsWindow::init(const QString& newFile, SoundPlayer* movie)
{
    if (newFile.isEmpty()) {
        app().messages().Show(QStringLiteral("No sound file selected"));
        close();
        return;
    }
    file = newFile;
    EditPath->setText(newFile);
    if (!movie)
        return;
    // A file chosen but not yet saved has no player of the cart's: its own
    // timing is read from a player opened for the purpose, not the old file's.
    if (fileOf(*movie) != newFile) {
        SoundPlayer chosen;
        chosen.OpenSoundFile(newFile);
        ShowTimingOf(chosen);
        return;
    }
    ShowTimingOf(*movie);
}

void DetailsWindow::ShowTimingOf(SoundPlayer& movie)
{
    TimingList->addItem(QStringLiteral("Time: ") + QString::number(movie.time()));
    TimingList->addItem(QStringLiteral("Duration ") + QString::number(movie.Duration()));
    TimingList->addItem(QStringLiteral("Rate ") + QString::number(movie.Rate()));
    TimingList->addItem(QStringLiteral("TimeScale ") + QString::number(movie.TimeScale()));
}

void DetailsWindow::closeEvent(QCloseEvent* event)
{
    // Destroyed once the close is over: the next opening makes a fresh window.
    if (shared() == this)
        shared().clear();
    QWidget::closeEvent(event);
}

void DetailsWindow::CancelButton_Action()
{
    close();
}

void DetailsWindow::OKButton_Action()
{
    close();
}
