#pragma once

#include "app/menucommandtarget.h"

#include "timed/percentcolumnstable.h"
#include <QPersistentModelIndex>
#include <QPointer>

class TimedStartWindow;

// The entry list of a timed playlist window. It answers Edit > Copy and
// Edit > Paste itself while it has the focus, without the system clipboard;
// drops, the end of a Start cell's editing and the keys the window acts on
// go to the window.
class ListboxCopyPaste : public PercentColumnsTable, public MenuCommandTarget {
    Q_OBJECT

public:
    static constexpr int startColumn = 2;

    explicit ListboxCopyPaste(TimedStartWindow* window);

    QPointer<TimedStartWindow> parentWindow;

    void Event_EnableMenuItems() override;
    bool EditCopy();
    bool EditPaste();

    // A cell's text; only the Start column can be edited.
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPersistentModelIndex editing_;
};
