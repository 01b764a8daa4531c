/*
 * Checks the help document and the pictures built into the program. OpenHelp writes the PDF into
 * the private temporary folder, lists the copy in temporaryFiles and passes its URL to the opener,
 * which the fixture replaces with a fake that records it. Closing the App then deletes the listed
 * copy.
 */
#include "app/shelltestsupport.h"
#include "app/velmoraresources.h"
#include "platform/os/privatetempfolder.h"
#include "support/apptest.h"

#include <QFile>
#include <QFileInfo>

namespace {

class HelpTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setUrlOpener(&urls);
        startWithoutRacks();
    }
    QString helpCopy() const { return PrivateTempFolder::path() + "/docsVL.pdf"; }
    QByteArray contents(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    FakeUrlOpener urls;
};

TEST_F(HelpTest, TheDocumentIsAPdfShippedWithTheProgram)
{
    const QByteArray document = VelmoraResources::_x_VelmoraDocs();
    EXPECT_TRUE(document.startsWith("%PDF-"));
    // Equal data pointers show that both calls share one block of bytes.
    EXPECT_EQ(VelmoraResources::_x_VelmoraDocs().constData(), document.constData());
}

TEST_F(HelpTest, EachOpeningWritesAFreshPrivateCopyListedForDeletion)
{
    // The stale copy must be overwritten, not opened as it is.
    writeFile(helpCopy(), "an old copy");
    application->OpenHelp();
    application->OpenHelp();
    EXPECT_EQ(contents(helpCopy()), VelmoraResources::_x_VelmoraDocs());
    // Each opening adds an entry, even for the same path, so the deletion meets a second entry
    // whose file is already gone.
    EXPECT_EQ(application->temporaryFiles(), QStringList({helpCopy(), helpCopy()}));
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened[0], QUrl::fromLocalFile(helpCopy()));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(QFileInfo(helpCopy()).absolutePath(), home() + "/runtime/velmora");

    application->FileQuit();
    application->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(helpCopy()));
}

TEST_F(HelpTest, AViewerThatCannotBeStartedIsReported)
{
    urls.succeeds = false;
    application->OpenHelp();
    EXPECT_EQ(messages.shown, QStringList({"Could not display help"}));
    // The copy stays listed although no viewer started, so it can still be deleted.
    EXPECT_EQ(application->temporaryFiles(), QStringList({helpCopy()}));
}

TEST_F(HelpTest, TransportPicturesShowWhiteAsTransparentAndTheIconIsOpaque)
{
    const QImage pictures[] = {VelmoraResources::_x_playbutton(),         VelmoraResources::_x_stopbutton(),
                               VelmoraResources::_x_pausebutton(),        VelmoraResources::_x_skipnextbutton(),
                               VelmoraResources::_x_skippreviousbutton(), VelmoraResources::_x_loopbutton()};
    for (const QImage& picture : pictures) {
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255;
        // The count rules out a picture that became transparent everywhere, which the corner pixel
        // alone would not show.
        EXPECT_GT(opaque, 50);
    }
    // Images with the same cache key share their data, so a second call does not build the picture
    // again.
    EXPECT_EQ(VelmoraResources::_x_playbutton().cacheKey(), pictures[0].cacheKey());
    const QImage icon = VelmoraResources::_x_velmoraicon64();
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 255);
}

} // namespace
