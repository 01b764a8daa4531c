#include "platform/ui/tablerelease.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <algorithm>

// Owned by the application, so that a release still under way when the
// program ends goes with it.
TableRelease::TableRelease(QTableWidget& table) : QObject(QCoreApplication::instance()), table_(&table)
{
    table.hide();
    table.setParent(nullptr);
    // Rows taken from the end cost the table no shifting of the rows before them.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TableRelease::step);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TableRelease::finish);
    timer_.start();
}

TableRelease* TableRelease::start(QTableWidget& table)
{
    return new TableRelease(table);
}

bool TableRelease::step()
{
    if (table_ && table_->rowCount() > 0) {
        const int count = std::min(rowsPerSlice, table_->rowCount());
        table_->model()->removeRows(table_->rowCount() - count, count);
        return true;
    }
    finish();
    return false;
}

void TableRelease::finish()
{
    timer_.stop();
    delete table_.data();
    deleteLater();
}
