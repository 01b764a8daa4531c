/*
 * Checks that a large table leaves its window at once and is then emptied slice by slice, so that
 * closing the window does not wait for all its rows. The test calls the steps itself and runs no
 * event loop, so the row count after each step is exact.
 */
#include "platform/ui/tablerelease.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

TEST(TableReleaseTest, TheTableLeavesItsWindowAtOnceAndGoesASliceOfRowsAtATime)
{
    QWidget window;
    // Two full slices and 500 rows more take three steps, the last one only partly filled.
    auto* table = new QTableWidget(2 * TableRelease::rowsPerSlice + 500, 3, &window);
    for (int row = 0; row < table->rowCount(); ++row)
        table->setItem(row, 1, new QTableWidgetItem(QString::number(row)));
    window.show();
    const QPointer<QTableWidget> released = table;
    const QPointer<TableRelease> release = TableRelease::start(*table);
    EXPECT_EQ(released->parent(), nullptr);
    EXPECT_FALSE(released->isVisible());
    EXPECT_EQ(released->rowCount(), 2 * TableRelease::rowsPerSlice + 500) << "nothing is deleted as the window closes";

    const int rowsLeft[] = {TableRelease::rowsPerSlice + 500, 500, 0};
    for (const int rows : rowsLeft) {
        ASSERT_TRUE(release->step());
        EXPECT_EQ(released->rowCount(), rows);
        if (rows > 0) {
            EXPECT_EQ(released->item(rows - 1, 1)->text(), QString::number(rows - 1)) << "the first rows stay whole";
        }
    }
    // The fourth step finds no rows, deletes the table and returns false. The release object
    // itself goes only with the deferred deletions, which are sent by hand below.
    EXPECT_FALSE(release->step());
    EXPECT_TRUE(released.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(release.isNull()) << "the release goes with its table";
}

} // namespace
