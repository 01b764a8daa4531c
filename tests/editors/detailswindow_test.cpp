/*
 * Checks the window that lists a sound file's path and timing, opened from the cart edit dialog's
 * Details button. The tests differ in whether the cart has a player and whether another file was
 * chosen in the dialog, then read the shared window's path field and list.
 */
#include "editors/detailswindow.h"

#include "cart/cartclass.h"
#include "editors/editorsfixture.h"
#include "player/soundplayer.h"

#include <QLineEdit>
#include <QListWidget>

class DetailsWindowTest : public EditorsTest {
protected:
    // Gathers the rows in display order, so one comparison covers text, order and count.
    static QStringList rows(const DetailsWindow& window)
    {
        QStringList texts;
        for (int i = 0; i < window.TimingList->count(); ++i)
            texts << window.TimingList->item(i)->text();
        return texts;
    }
};

TEST_F(DetailsWindowTest, AStoppedCartShowsItsTiming)
{
    CartClass& c = loaded(*rack, 1, QStringLiteral("Twelve"), 12.5);
    CartEditWindow& dialog = openDialog(c);
    dialog.DetailsButton_Action();
    DetailsWindow* details = DetailsWindow::Shared();
    EXPECT_EQ(details->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(details->EditPath->text(), c.file);
    EXPECT_EQ(rows(*details), QStringList({"Time: 0", "Duration 12.5", "Rate 1", "TimeScale 1"}));
    details->OKButton_Action();
    releaseClosed();
    dialog.DetailsButton_Action();
    // Rows appended to an earlier list would give 8 here.
    EXPECT_EQ(rows(*DetailsWindow::Shared()).size(), 4) << "a fresh window each time";
}

TEST_F(DetailsWindowTest, AChosenFileNotYetSavedShowsItsOwnTiming)
{
    CartClass& c = loaded(*rack, 1, QStringLiteral("Old"), 12.5);
    // The cart's player still holds the 12.5 second file, so a duration of 3 can only come from
    // the newly chosen one.
    files.openAnswer = sound(QStringLiteral("New.wav"), 3.0);
    CartEditWindow& dialog = openDialog(c);
    dialog.SelectSoundFileButton_Action();
    dialog.DetailsButton_Action();
    DetailsWindow* details = DetailsWindow::Shared();
    EXPECT_EQ(details->EditPath->text(), files.openAnswer);
    EXPECT_EQ(rows(*details), QStringList({"Time: 0", "Duration 3", "Rate 1", "TimeScale 1"}));
}

TEST_F(DetailsWindowTest, NoFileIsToldAndAFileWithoutAPlayerShowsThePathAlone)
{
    // This cart was never loaded. Details first reports that no file is selected; after one is
    // chosen there is a path, but still no player to take timing from, so the list stays empty.
    CartEditWindow& dialog = openDialog(*rack->cart(1));
    dialog.DetailsButton_Action();
    EXPECT_EQ(messages.shown, QStringList({"No sound file selected"}));
    releaseClosed();
    files.openAnswer = sound(QStringLiteral("Fresh.wav"), 1.0);
    dialog.SelectSoundFileButton_Action();
    dialog.DetailsButton_Action();
    DetailsWindow* details = DetailsWindow::Shared();
    EXPECT_EQ(details->EditPath->text(), files.openAnswer);
    EXPECT_EQ(details->TimingList->count(), 0);
}
