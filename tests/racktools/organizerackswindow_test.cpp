/*
 * Drives the window that lets the user drag the racks into another menu order. The order lives in
 * the preferences as rack numbers from 1 to 50; the window copies it into list rows when it opens,
 * and closing it writes the rows back and relabels the menu. The tests set an order, open the
 * window through its menu command, move rows or press the reset button, and then compare three
 * things: the stored order, the menu labels and the rows.
 */
#include "racktools/organizerackswindow.h"
#include "racktools/racktooltest.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

class OrganizeRacksWindowTest : public RackToolTest {
protected:
    void SetUp() override
    {
        RackToolTest::SetUp();
        // Index 6 is rack 7. A name of its own makes that rack easy to tell from the "Untitled"
        // ones once it has moved.
        application->setRackName(6, QStringLiteral("News"));
        application->UpdateAllRackMenuItems();
    }

    static QList<qint64> defaultOrder()
    {
        QList<qint64> order;
        for (int n = 1; n <= 50; ++n)
            order << n;
        return order;
    }

    QList<qint64> menuOrder() const { return application->preferences().rackMenuOrder.mid(0, 50); }

    // The labels the menu shows for an order: each rack's name at its place.
    std::string labelsFor(const QList<qint64>& order) const
    {
        QStringList labels;
        // The order counts racks from 1 and the names from 0, so each entry must be from 1 to 50
        // here.
        for (qint64 n : order)
            labels << application->rackNames()[n - 1];
        return labels.join(u'|').toStdString();
    }

    // What a drag within the list does: the row with both its cells moves.
    static void dragRow(QListWidget& list, int from, int to) { list.insertItem(to, list.takeItem(from)); }

    static std::string rowTexts(const QListWidget& list)
    {
        QStringList texts;
        for (int r = 0; r < list.count(); ++r)
            texts << list.item(r)->text();
        return texts.join(u'|').toStdString();
    }

    void chooseOrganizeRacks() const
    {
        application->menuBar().Dispatch(application->menuBar().Item(QStringLiteral("ManagementOrganizeRacks")));
    }

    OrganizeRacksWindow* openWindow() const
    {
        chooseOrganizeRacks();
        // Relies on the command putting its window at the front of the stack. If another kind of
        // window is there, the cast gives null.
        return qobject_cast<OrganizeRacksWindow*>(application->windowStack().front());
    }
};

TEST_F(OrganizeRacksWindowTest, TheMenuCommandOpensOneWindowListingEveryRackInMenuOrder)
{
    {
        // Swaps the first and seventh places. The first entry is copied before it is overwritten,
        // so rack 7 ends up at position 0 and rack 1 at position 6, as the row checks below
        // expect.
        const qint64 first = application->preferences().rackMenuOrder[0];
        application->setRackAtMenuPosition(0, application->preferences().rackMenuOrder[6]);
        application->setRackAtMenuPosition(6, first);
    }
    QPointer<OrganizeRacksWindow> window = openWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Organize Racks"));
    EXPECT_EQ(window->RackOrderList->parentWidget()->size(), QSize(600, 400)) << "the controls' area";
    EXPECT_EQ(window->minimumSize(), QSize(64, 64));
    EXPECT_NE(window->findChild<QMenuBar*>("MenuBar"), nullptr);
    EXPECT_EQ(window->findChild<QPushButton*>("ResetOrderButton")->text(), QStringLiteral("Reset To Default Order"));
    EXPECT_EQ(window->ResetOrderButton->geometry(), QRect(20, 360, 163, 20));
    auto* list = window->findChild<QListWidget*>("RackOrderList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 600, 348));
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);
    // Masking out the other flags checks two things at once: the row can be dragged, and its text
    // cannot be edited.
    EXPECT_EQ(list->item(0)->flags() & (Qt::ItemIsDragEnabled | Qt::ItemIsEditable), Qt::ItemIsDragEnabled);
    EXPECT_EQ(list->count(), 50);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("News"));
    EXPECT_EQ(list->item(0)->data(OrganizeRacksWindow::rackNumberRole).toInt(), 7);
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("Untitled 1"));
    EXPECT_EQ(list->item(49)->data(OrganizeRacksWindow::rackNumberRole).toInt(), 50);

    // The drag changes the rows only. If the second command filled the list again from the stored
    // order, this move would be lost.
    dragRow(*list, 3, 10);
    const std::string dragged = rowTexts(*list);
    chooseOrganizeRacks();
    EXPECT_EQ(application->windowStack().front(), window.data()) << "one window, brought to the front";
    EXPECT_EQ(rowTexts(*list), dragged) << "rows dragged but not written back stay";
}

TEST_F(OrganizeRacksWindowTest, ClosingWritesTheRowsOrderBackAndRelabelsTheMenu)
{
    struct Case {
        const char* name;
        bool reset;
        bool drag;
        bool quit;
    };
    const Case cases[] = {
        {"rack 7 dragged to the top", false, true, false},
        {"closed without dragging", false, false, false},
        {"reset, then closed", true, false, false},
        {"reset, then dragged", true, true, false},
        {"dragged, then the application quits", false, true, true},
    };
    for (const Case& test : cases) {
        // Each case starts from an order that differs from the default, so a reset can be told
        // from a close that keeps it. The swap puts rack 21 at position 10 and rack 11 at position
        // 20; the move then takes rack 31 to position 5 and shifts those between up by one. Row 6
        // therefore holds rack 6 here, and rack 7 after a reset.
        QList<qint64> start = defaultOrder();
        std::swap(start[10], start[20]);
        start.move(30, 5);
        for (int p = 0; p < start.size(); ++p)
            application->setRackAtMenuPosition(p, start[p]);
        application->UpdateAllRackMenuItems();
        QPointer<OrganizeRacksWindow> window = openWindow();
        if (test.reset)
            window->ResetOrderButton_Action();
        if (test.drag)
            dragRow(*window->RackOrderList, 6, 0);
        // Renamed while the window is open: the close shows the new name.
        application->setRackName(40, QStringLiteral("Renamed"));
        if (test.quit)
            application->QuitApplication();
        else
            window->close();
        // A closed window is destroyed later, not within the close, so the pointer turns null only
        // once the closed windows are released.
        releaseClosedWindows();

        // Built by the same steps as in the window, the reset before the drag. labelsFor reads the
        // names as they are now, so the labels must also carry the new name of rack 41.
        QList<qint64> expected = test.reset ? defaultOrder() : start;
        if (test.drag)
            expected.move(6, 0);
        EXPECT_TRUE(window.isNull()) << test.name << ": closing destroys it";
        EXPECT_EQ(menuOrder(), expected) << test.name;
        EXPECT_EQ(menuLabels(), labelsFor(expected)) << test.name;
        // The next case shares this application, so the name and the quitting flag are put back.
        application->setRackName(40, QStringLiteral("Untitled 41"));
        application->setQuitting(false);
    }
}

TEST_F(OrganizeRacksWindowTest, ResetPutsTheDefaultOrderInPlaceAtOnce)
{
    QList<qint64> start = defaultOrder();
    // Reversed, position p holds rack 50 - p. No rack is at its default place, so a row or menu
    // item the reset missed would show.
    std::reverse(start.begin(), start.end());
    for (int p = 0; p < start.size(); ++p)
        application->setRackAtMenuPosition(p, start[p]);
    application->UpdateAllRackMenuItems();
    OrganizeRacksWindow* window = openWindow();

    window->ResetOrderButton_Action();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("The racks have been reset to the default order.")});
    EXPECT_EQ(menuOrder(), defaultOrder());
    EXPECT_EQ(menuLabels(), labelsFor(defaultOrder())) << "no item names another rack than it opens";
    EXPECT_EQ(rowTexts(*window->RackOrderList), labelsFor(defaultOrder()));
    window->close();
}

TEST_F(OrganizeRacksWindowTest, AnOrderEntryOutsideTheRacksShowsNoName)
{
    // 0 and 51 lie just outside the valid numbers 1 to 50. Their rows must stay, with no text, so
    // that the following rows keep their positions.
    application->setRackAtMenuPosition(0, 0);
    application->setRackAtMenuPosition(1, 51);
    OrganizeRacksWindow* window = openWindow();
    EXPECT_EQ(window->RackOrderList->count(), 50);
    EXPECT_EQ(window->RackOrderList->item(0)->text(), QString());
    EXPECT_EQ(window->RackOrderList->item(1)->text(), QString());
    EXPECT_EQ(window->RackOrderList->item(2)->text(), QStringLiteral("Untitled 3"));
    delete window;
}
