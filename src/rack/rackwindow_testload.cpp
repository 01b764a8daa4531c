#include "rack/rackwindow.h"

#include "cart/cartclass.h"
#include "common/bigendianreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfoList>

bool RackWindow::testload(const QString& folder)
{
    // The folder's files in its own order; each is offered once, and the
    // carts after the last playable one stay empty.
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    qsizetype k = 0;
    for (qint64 n = 0; n < builtCarts(); ++n) {
        CartClass& c = *carts_[n];
        c.SetCartSize(0);
        c.buttonColor = CartClass::defaultButtonColor;
        c.volume = 255;
        while (!c.hasPlayer() && k < items.size()) {
            const QFileInfo& item = items[k++];
            c.SetFile(item.absoluteFilePath(), item.fileName());
        }
        c.update();
    }
    if (!WriteRack(false))
        return false;
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly))
        return false;
    BigEndianReader reader(&stored);
    ReadRackData(reader);
    return !reader.failed() && reader.atEnd();
}
