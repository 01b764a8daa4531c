// Feeds a second start's bytes to the documents socket's line reader: it
// must never answer more lines than it took, queue a name that is no
// absolute path, or keep more than a line's worth unread.

#include "platform/os/desktopdocuments.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "documentlines_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    DesktopDocuments documents([](const QString& eventClass, const QString&, bool* handled) {
        *handled = eventClass == QStringLiteral("core");
        return QStringLiteral("5.0.0");
    });
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QByteArray answered;
    QBuffer replies(&answered);
    replies.open(QIODevice::WriteOnly);
    const bool ours = documents.ReadLines(in, replies);
    if (ours && in.bytesAvailable() > DesktopDocuments::maxLineLength)
        std::abort();
    if (answered.count('\n') > bytes.count('\n'))
        std::abort();
    QObject::connect(&documents, &DesktopDocuments::documentsOpened, [](const QStringList& paths) {
        for (const QString& path : paths) {
            if (!QDir::isAbsolutePath(path))
                std::abort();
        }
    });
    documents.OpenQueuedDocuments();
    return 0;
}
