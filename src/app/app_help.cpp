#include "app/app.h"

#include "app/velmoraresources.h"
#include "platform/os/privatetempfolder.h"
#include "platform/os/urlopener.h"
#include "platform/ui/messageboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString helpCopyName = QStringLiteral("docsVL.pdf");

// A fresh copy of the document in the private temporary folder; an old copy
// that could not be removed is used unchanged. Empty when there is neither.
QString WriteHelpCopy(const QByteArray& document)
{
    QFile copy;
    const QString path = PrivateTempFolder::createFile(helpCopyName, copy, true);
    if (!path.isEmpty()) {
        const bool written = copy.write(document) == document.size();
        copy.close();
        if (written)
            return path;
        QFile::remove(path);
        return {};
    }
    const QString folder = PrivateTempFolder::path();
    if (folder.isEmpty())
        return {};
    const QString old = QDir(folder).filePath(helpCopyName);
    return QFileInfo(old).isFile() ? old : QString();
}

} // namespace

void App::OpenHelp()
{
    const QString failure = QStringLiteral("Could not display help");
    // A missing document would only make the viewer complain of a broken file.
    const QByteArray document = VelmoraResources::_x_VelmoraDocs();
    const QString target = document.isEmpty() ? QString() : WriteHelpCopy(document);
    if (target.isEmpty()) {
        messages().Show(failure);
        return;
    }
    temporaryFiles_ << target;
    if (!urls().open(QUrl::fromLocalFile(target)))
        messages().Show(failure);
}
