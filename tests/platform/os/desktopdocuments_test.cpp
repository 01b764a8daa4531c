/*
 * Checks how a started program hands document paths over a local socket to one already running,
 * and how each path is written as a line. The socket test uses up the free file descriptors until
 * the listener stops, then has KeepListening bring it back so that a forward succeeds again. The
 * line test takes each path through escaping and back.
 */
#include "platform/os/desktopdocuments.h"
#include "platform/os/nativefilenames.h"

#include "remote/waitfor.h"
#include "support/openfilesusedup.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DesktopDocumentsSocketTest, RunningOutOfOpenFilesOnlyStopsTheSocketUntilTheNextCheck)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free file descriptors, which this test uses up";
#endif
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("documents"));
    const QString document = folder.filePath(QStringLiteral("forwarded"));
    QFile(document).open(QIODevice::WriteOnly);
    DesktopDocuments documents([](const QString&, const QString&, bool*) { return QString(); });
    QStringList opened;
    QObject::connect(&documents, &DesktopDocuments::documentsOpened, [&](const QStringList& p) { opened << p; });
    ASSERT_TRUE(documents.listen(path));

    {
        OpenFilesUsedUp used(1); // the client's own socket, none to accept it with
        ASSERT_TRUE(used.holding());
        QLocalSocket client;
        client.connectToServer(path);
        // The socket file disappearing is the visible sign that listening has stopped, so the wait
        // ends on that.
        ASSERT_TRUE(waitFor([&] { return !QFile::exists(path); })) << "the socket layer gave up listening";
    }
    EXPECT_FALSE(DesktopDocuments::forward(path, {document}));

    documents.KeepListening();
    EXPECT_TRUE(DesktopDocuments::forward(path, {document})) << "a second start finds this one again";
    // Equality with a one-entry list also shows that the forward that failed above left nothing
    // behind to be delivered.
    EXPECT_TRUE(waitFor([&] { return opened == QStringList{document}; }));
}

namespace {

// A path travels as its bytes, with only a backslash and a newline written
// as two characters; a lone backslash before anything else stands for itself.
TEST(DesktopDocumentsLines, PathsTravelAsTheirBytesWithBackslashAndNewlineEscaped)
{
    // The path /back\n holds a backslash and the letter n. Its line doubles the backslash, or it
    // would read back as a newline.
    const struct {
        QByteArray bytes;
        QByteArray line;
    } cases[] = {
        {"/plain/list", "/plain/list"}, {"/two\nlines", "/two\\nlines"},      {"/back\\slash", "/back\\\\slash"},
        {"/back\\n", "/back\\\\n"},     {"/list-\xff\xfe", "/list-\xff\xfe"}, {"/caf\xc3\xa9\n", "/caf\xc3\xa9\\n"},
    };
    for (const auto& c : cases) {
        // The bytes go through NativeFileNames because a name such as /list-\xff\xfe is not valid
        // UTF-8 and must still come back byte for byte.
        EXPECT_EQ(DesktopDocuments::escapePath(NativeFileNames::decode(c.bytes)), c.line) << c.line.toStdString();
        EXPECT_EQ(NativeFileNames::encode(DesktopDocuments::unescapePath(c.line)), c.bytes) << c.line.toStdString();
    }
    // Here q is no escape and the last backslash has nothing after it, so both backslashes stay.
    EXPECT_EQ(DesktopDocuments::unescapePath("/old\\q\\"), QStringLiteral("/old\\q\\"));
}

} // namespace
