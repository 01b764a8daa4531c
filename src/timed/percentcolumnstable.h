#pragma once

#include <QList>
#include <QTableWidget>

// A table whose column widths are shares of its width ("5%,47%,24%,24%"),
// kept as it is resized.
class PercentColumnsTable : public QTableWidget {
    Q_OBJECT

public:
    using QTableWidget::QTableWidget;

    void SetColumnShares(const QList<int>& percents);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColumnShares();

    QList<int> shares_;
};
