#include "app/app.h"

#include "app/menubar.h"
#include "common/bigendianreader.h"
#include "common/pstring.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/windowstack.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Rack names are data: an "&" in one must show, not mark an access key.
QString MenuCaptionOf(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QString App::FindRackFile(int rackIndex) const
{
    if (ourRacksFolder_.isEmpty() || !QFileInfo(ourRacksFolder_).isDir())
        return {};
    const QDir folder(ourRacksFolder_);
    const QString name = QStringLiteral("Rack ") + QString::number(rackIndex + 1);
    if (QFileInfo(folder.filePath(name)).isFile())
        return folder.filePath(name);
    // Folder order is arbitrary on Linux; sorting by name makes the choice
    // between "rack 5" and "RACK 5" the same in every run.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

void App::ReadRackTitle(int rackIndex)
{
    if (rackIndex < 0 || rackIndex >= rackSlots)
        return;
    const QString path = FindRackFile(rackIndex);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!PlainFiles::openForReading(file))
        return;
    BigEndianReader reader(&file);
    reader.readInt16(); // format number
    reader.readInt16(); // cart count
    const QByteArray name = reader.readPString();
    // A head cut short keeps the default name; the rack window reports the
    // damage when the rack is opened.
    if (reader.failed())
        return;
    rackNames_[rackIndex] = PString::decode(name);
    rackExists_[rackIndex] = true;
}

void App::SetRackMenuItem(int menuPosition)
{
    if (menuPosition < 0 || menuPosition >= rackSlots)
        return;
    const qint64 rackNumber = preferences_.rackMenuOrder[menuPosition];
    if (rackNumber < 1 || rackNumber > rackSlots - 1)
        return;
    SetRackMenuItemToText(menuPosition, rackNames_[rackNumber - 1]);
}

void App::SetRackMenuItemToText(int menuPosition, const QString& text)
{
    if (QAction* item = menuBar().RackItem(menuPosition))
        item->setText(MenuCaptionOf(text));
}

void App::UpdateAllRackMenuItems()
{
    for (int p = 0; p < numRacks_; ++p) {
        SetRackMenuItemToText(p, QStringLiteral("Untitled ") + QString::number(p + 1));
        SetRackMenuItem(p);
    }
}

void App::SelectNextRack()
{
    StepToRack(+1);
}

void App::SelectPreviousRack()
{
    StepToRack(-1);
}

// Walks the rack indexes from the front rack in the given direction, the
// front rack's own index last, and shows the first rack that has a window.
// A front window that is no rack counts as rack index 0.
void App::StepToRack(int step)
{
    if (numRacks_ <= 0 || windowStack().count() == 1)
        return;
    const int front = windowStack().rackIndexOf(windowStack().front());
    int current = front < 0 ? 0 : front;
    for (int tries = 0; tries < numRacks_; ++tries) {
        current = int((current + step + numRacks_) % numRacks_);
        QWidget* window = racks_[current] ? windowStack().rackWindow(current) : nullptr;
        if (window) {
            windowStack().showAndRaise(window);
            return;
        }
    }
}

RackWindow* App::GetCurrentRack()
{
    const int index = windowStack().rackIndexOf(windowStack().front());
    return index >= 0 && index < numRacks_ ? racks_[index] : nullptr;
}
