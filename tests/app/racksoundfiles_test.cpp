#include "app/soundfileholders.h"
#include "rack/rackwindow.h"
#include "support/rackfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class RackSoundFilesTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        application->prefsCopyFilesToOurSpecialFolder = true;
        QDir().mkpath(application->ourSandboxFilesFolder);
    }

    QString managedCopy(const QString& name) const
    {
        const QString path = application->ourSandboxFilesFolder + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
        return path;
    }
};

TEST_F(RackSoundFilesTest, AManagedCopyStaysWhileAnyCartOfAnyOpenRackUsesIt)
{
    struct Case {
        const char* name;
        int otherRack; // the rack of the second cart on the file
        int otherCart;
    };
    const Case cases[] = {
        {"a cart of another rack", 1, 0},
        {"another cart of the same rack", 0, 9},
    };
    RackWindow* first = openLoadedRack(0);
    openLoadedRack(1);
    for (const Case& c : cases) {
        const QString shared = managedCopy(QStringLiteral("%1.wav").arg(c.otherCart));
        first->cart[0]->file = shared;
        CartClass& other = *application->racks[c.otherRack]->cart[c.otherCart];
        other.file = QDir(application->ourSandboxFilesFolder).filePath(QStringLiteral("../VelmoraFiles/%1.wav")
                                                                           .arg(c.otherCart));

        other.ClearCart();
        EXPECT_TRUE(QFileInfo::exists(shared)) << c.name << ": the first cart still plays it";
        EXPECT_EQ(first->cart[0]->file, shared) << c.name;

        first->cart[0]->ClearCart();
        EXPECT_FALSE(QFileInfo::exists(shared)) << c.name << ": its last cart gave it up";
    }
}

TEST_F(RackSoundFilesTest, TheProductCountsTheRacksAsAHolder)
{
    ASSERT_FALSE(application->soundFileHolders.isEmpty());
    RackWindow* rack = openLoadedRack(3);
    const QString file = managedCopy(QStringLiteral("held.wav"));
    rack->cart[4]->file = file;
    rack->cart[70]->file = file;
    int references = 0;
    for (const SoundFileHolders* holder : application->soundFileHolders)
        references += holder->referencesTo(QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(references, 2);
}

} // namespace
