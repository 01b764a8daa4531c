/*
 * Runs the dialog that changes the seconds of one delay entry. shared() hands out the living
 * dialog or makes one, and init() must then aim it at a playlist and an entry id. OK finds the
 * entry again by that id before it writes, and both buttons end in close(). Guarded pointers make
 * a destroyed dialog or playlist read as null.
 */
#include "playlist/playlistdelaywindow.h"

#include "common/numberparser.h"
#include "playlist/playlistwindow.h"
#include "prefs/utilitywindowframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPointer<PlaylistDelayWindow>& sharedWindow()
{
    static QPointer<PlaylistDelayWindow> window;
    return window;
}

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

PlaylistDelayWindow& PlaylistDelayWindow::shared()
{
    // The pointer turns null when the dialog is destroyed, so the next call builds a new one
    // instead of returning a dangling reference.
    if (!sharedWindow())
        sharedWindow() = new PlaylistDelayWindow;
    return *sharedWindow();
}

PlaylistDelayWindow* PlaylistDelayWindow::existing()
{
    // Null when there is no dialog; unlike shared(), this never makes one.
    return sharedWindow();
}

PlaylistDelayWindow::PlaylistDelayWindow(QWidget* parent)
    : QDialog(parent), content(new QWidget(this)),
      DelayLabel(UtilityWindowFrame::place(label(content, QStringLiteral("Delay:")), "DelayLabel", {20, 14, 52, 20})),
      DelayField(UtilityWindowFrame::place(new QLineEdit(content), "DelayField", {84, 13, 47, 22})),
      DelayUnitLabel(
          UtilityWindowFrame::place(label(content, QStringLiteral("seconds")), "DelayUnitLabel", {143, 14, 100, 20})),
      OKButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("OK"), content), "OKButton", {240, 66, 80, 20})),
      CancelButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Cancel"), content), "CancelButton",
                                             {46, 66, 80, 20}))
{
    setWindowTitle(QStringLiteral("Set Delay Time"));
    UtilityWindowFrame::install(this, content, {366, 106}, true);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &PlaylistDelayWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &PlaylistDelayWindow::CancelButton_Action);
    show();
}

void PlaylistDelayWindow::init(PlayListWindow* window, quint64 entry, qint64 seconds)
{
    // Calling this on a dialog that is already open replaces its target and discards text typed
    // but not confirmed.
    wind = window;
    entryId = entry;
    DelayField->setText(QString::number(seconds));
}

void PlaylistDelayWindow::OKButton_Action()
{
    // The entry may have moved since the dialog opened, or be gone with its
    // playlist: then nothing is written.
    PlaylistEntry* entry = wind ? wind->entryAt(wind->indexOfEntry(entryId)) : nullptr;
    if (entry) {
        entry->duration = NumberParser::toInteger(DelayField->text());
        // The start times within the playlist follow from the durations, so the new duration must
        // be in place before they are worked out.
        wind->CalcStats();
        wind->dirty = true;
    }
    close();
}

void PlaylistDelayWindow::CancelButton_Action()
{
    close();
}
