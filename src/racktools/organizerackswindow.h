#pragma once

#include <QWidget>

class QCloseEvent;
class QListWidget;
class QPushButton;

// Puts the racks into a new order in the Racks menu: one row per menu
// position, dragged into place. Every close writes the rows' order back to
// `App.rackMenuOrder` and relabels the menu. At most one is open.
class OrganizeRacksWindow : public QWidget {
    Q_OBJECT

public:
    explicit OrganizeRacksWindow(QWidget* parent = nullptr);

    // The open window brought to the front, or a new one.
    static OrganizeRacksWindow* ShowShared();

    void UpdateTheList();
    void Event_Open();
    void ResetOrderButton_Action();
    // Writes the order back; never cancels the close.
    bool Event_CancelClose(bool appQuitting);

    // The rack number each row carries, top to bottom.
    static constexpr int rackNumberRole = Qt::UserRole;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QListWidget* RackOrderList;
    QPushButton* ResetOrderButton;
};
