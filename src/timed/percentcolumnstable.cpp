/*
 * Sets column widths from stored percentages, again after each resize.
 */
#include "timed/percentcolumnstable.h"

void PercentColumnsTable::SetColumnShares(const QList<int>& percents)
{
    shares_ = percents;
    ApplyColumnShares();
}

void PercentColumnsTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    ApplyColumnShares();
}

void PercentColumnsTable::ApplyColumnShares()
{
    const int width = viewport()->width();
    // Fractions are dropped: 47% of 333 pixels gives 156. Surplus shares or columns are left
    // alone.
    for (int column = 0; column < shares_.size() && column < columnCount(); ++column)
        setColumnWidth(column, width * shares_[column] / 100);
}
