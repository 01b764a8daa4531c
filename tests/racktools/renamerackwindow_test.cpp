/*
 * Drives the rename dialog through its own fields and button handlers, then checks the places that
 * hold a rack's name: window title, rackName, the application's list, the Racks menu and the rack
 * file. Racks are addressed by index from 0 while default names count from 1, so index 2 is
 * "Untitled 3". A closed dialog is destroyed when its deferred delete is delivered, so the tests
 * call releaseClosedWindows before asking whether it is gone.
 */
#include "racktools/racktooltest.h"
#include "racktools/renamerackwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class RenameRackWindowTest : public RackToolTest {
protected:
    // The name as the rack file stores it: a length byte, then the bytes.
    QByteArray storedName(int index) const
    {
        const QByteArray bytes = rackFileBytes(index);
        // The length sits at byte 4 and the name starts at byte 5. Without the cast a length byte
        // of ff could read as -1 where char is signed, and mid() would then return the rest of the
        // file.
        return bytes.mid(5, static_cast<quint8>(bytes.at(4)));
    }
};

TEST_F(RenameRackWindowTest, OpensFromTheRackWithItsNameAndTheDesignedControls)
{
    // RacksRename reaches the dialog through this hook, which TearDown clears, so a test that uses
    // the command has to install it first.
    RenameRackWindow::install();
    RackWindow* rack = openLoadedRack(2);
    rack->RacksRename();
    auto* window = application->windowStack().front();
    auto* dialog = qobject_cast<RenameRackWindow*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rack Name"));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog->RackNameField->parentWidget()->size(), QSize(388, 122));
    EXPECT_EQ(dialog->findChild<QLabel*>("RackNameLabel")->text(), QStringLiteral("Rack Name:"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("RackNameField")->text(), QStringLiteral("Untitled 3"));
    EXPECT_EQ(dialog->findChild<QPushButton*>("OKButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog->OKButton->isDefault());
    EXPECT_EQ(dialog->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->wind, rack);

    // With the dialog still open for index 2, asking for index 4 must retarget it: were only the
    // text to change, OK would rename the wrong rack.
    RackWindow* other = openLoadedRack(4);
    EXPECT_EQ(RenameRackWindow::ShowFor(other), dialog) << "one dialog at a time";
    EXPECT_EQ(dialog->RackNameField->text(), QStringLiteral("Untitled 5"));
    EXPECT_EQ(dialog->wind, other);
}

TEST_F(RenameRackWindowTest, OkRenamesTheRackEverywhereAndSavesItsFile)
{
    struct Case {
        const char* name;
        int positionOfRack3;
        QString newName;
    };
    // Both names are 12 bytes long, which the fixed length byte 0c in the file check relies on.
    const Case cases[] = {{"default order", 2, QStringLiteral("Morning Show")},
                          {"rack 3 first in the menu", 0, QStringLiteral("Night Desk 1")}};
    RackWindow* rack = openLoadedRack(2);
    for (const Case& test : cases) {
        // Position p gets rack number p + 1 back. The second case then puts 3, 1, 2 at the top,
        // which leaves each rack in the menu exactly once.
        for (int p = 0; p < 50; ++p)
            application->setRackAtMenuPosition(p, p + 1);
        if (test.positionOfRack3 == 0) {
            application->setRackAtMenuPosition(0, 3);
            application->setRackAtMenuPosition(1, 1);
            application->setRackAtMenuPosition(2, 2);
        }
        application->UpdateAllRackMenuItems();
        // Taken after the refresh and before the rename, so that replacing one entry below gives
        // the full expected menu.
        QStringList labels = QString::fromStdString(menuLabels()).split(u'|');

        QPointer<RenameRackWindow> dialog = RenameRackWindow::ShowFor(rack);
        dialog->RackNameField->setText(test.newName);
        dialog->OKButton_Action();
        releaseClosedWindows();

        EXPECT_TRUE(dialog.isNull()) << test.name << ": closing destroys it";
        EXPECT_EQ(rack->windowTitle(), test.newName) << test.name;
        EXPECT_EQ(rack->rackName, test.newName) << test.name;
        EXPECT_EQ(application->rackNames()[2], test.newName) << test.name;
        EXPECT_EQ(rackFileBytes(2).mid(4, 13).toHex(), QByteArray("0c") + test.newName.toLatin1().toHex()) << test.name;
        labels[test.positionOfRack3] = test.newName;
        EXPECT_EQ(menuLabels(), labels.join(u'|').toStdString()) << test.name << ": only the rack's own item changes";
    }
}

TEST_F(RenameRackWindowTest, ALongNameIsCutToWholeCharactersWithinTheFilesLimit)
{
    struct Case {
        const char* name;
        QString typed;
        QString kept;
        const char* lengthByte;
    };
    const QString a254(254, QLatin1Char('a'));
    const QString u127(127, QChar(0x00FC));
    // A name may take 255 bytes of UTF-8. 254 letters plus a two-byte character make 256, so the
    // whole character goes and 254 (fe) remain; of 200 two-byte characters 127 fit, again 254
    // bytes. The last character takes four bytes and two QChars, so a cut between QChars could
    // leave half of it.
    const Case cases[] = {
        {"255 bytes stay whole", QString(255, QLatin1Char('b')), QString(255, QLatin1Char('b')), "ff"},
        {"a two-byte character across the limit", a254 + QChar(0x00E9), a254, "fe"},
        {"two-byte characters only", QString(200, QChar(0x00FC)), u127, "fe"},
        {"a character outside the BMP", a254 + QString::fromUtf8("\xF0\x9F\x8E\xB5"), a254, "fe"},
    };
    RackWindow* rack = openLoadedRack(0);
    for (const Case& test : cases) {
        RenameRackWindow* dialog = RenameRackWindow::ShowFor(rack);
        dialog->RackNameField->setText(test.typed);
        dialog->OKButton_Action();
        releaseClosedWindows();

        EXPECT_EQ(rack->rackName, test.kept) << test.name;
        EXPECT_EQ(rack->windowTitle(), test.kept) << test.name;
        EXPECT_EQ(application->rackNames()[0], test.kept) << test.name;
        EXPECT_EQ(application->menuBar().RackItem(0)->text(), test.kept) << test.name;
        EXPECT_EQ(rackFileBytes(0).mid(4, 1).toHex(), QByteArray(test.lengthByte)) << test.name;
        EXPECT_EQ(storedName(0), test.kept.toUtf8()) << test.name;
    }
}

TEST_F(RenameRackWindowTest, CancelAndTheLockLeaveTheRackAsItWas)
{
    struct Case {
        const char* name;
        bool locked;
        void (*press)(RenameRackWindow&);
        bool closes;
        int messages;
    };
    const Case cases[] = {
        {"Cancel", false, [](RenameRackWindow& d) { d.CancelButton_Action(); }, true, 0},
        {"Escape", false, [](RenameRackWindow& d) { d.reject(); }, true, 0},
        {"OK while locked", true, [](RenameRackWindow& d) { d.OKButton_Action(); }, false, 1},
    };
    RackWindow* rack = openLoadedRack(1);
    const QByteArray bytes = rackFileBytes(1);
    // Comparing bytes alone would miss a rewrite with the same content; the modification time can
    // show it.
    const QDateTime written = QFileInfo(rackFile(1)).lastModified();
    const std::string labels = menuLabels();
    for (const Case& test : cases) {
        messages.shown.clear();
        QPointer<RenameRackWindow> dialog = RenameRackWindow::ShowFor(rack);
        // Set once the dialog is open, so that the OK press is what meets the lock, not the
        // opening.
        application->setPreference(&Preferences::prefsDisallowChanges, test.locked);
        dialog->RackNameField->setText(QStringLiteral("Evening"));
        test.press(*dialog);
        releaseClosedWindows();

        EXPECT_EQ(dialog.isNull(), test.closes) << test.name;
        EXPECT_EQ(messages.shown.size(), test.messages) << test.name;
        EXPECT_EQ(rack->windowTitle(), QStringLiteral("Untitled 2")) << test.name;
        EXPECT_EQ(rack->rackName, QStringLiteral("Untitled 2")) << test.name;
        EXPECT_EQ(application->rackNames()[1], QStringLiteral("Untitled 2")) << test.name;
        EXPECT_EQ(menuLabels(), labels) << test.name;
        EXPECT_EQ(rackFileBytes(1), bytes) << test.name;
        EXPECT_EQ(QFileInfo(rackFile(1)).lastModified(), written) << test.name << ": not rewritten";
        // Locked OK leaves the dialog open, so it is removed here; after the other cases the
        // pointer is already null and delete does nothing.
        delete dialog;
    }
}

TEST_F(RenameRackWindowTest, TheLockKeepsTheRenameCommandFromOpeningTheDialog)
{
    // With the hook installed, a missing dialog shows the lock at work rather than a command with
    // nothing to open.
    RenameRackWindow::install();
    RackWindow* rack = openLoadedRack(0);
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    rack->RacksRename();
    EXPECT_EQ(messages.shown.size(), 1);
    for (QWidget* window : application->windowStack().windows())
        EXPECT_EQ(qobject_cast<RenameRackWindow*>(window), nullptr);
}
