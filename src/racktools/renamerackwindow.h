#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class RackWindow;

// Gives one rack a new name: its window title, the name its rack file holds
// and its Racks-menu label. Not modal, at most one open; Return is OK, Escape
// (QDialog's reject) and any close other than OK are Cancel.
class RenameRackWindow : public QDialog {
    Q_OBJECT

public:
    explicit RenameRackWindow(QWidget* parent = nullptr);

    // Makes rack windows' "Rename..." open this dialog.
    static void install();
    // The open dialog brought to the front, or a new one, set to the rack.
    static RenameRackWindow* ShowFor(RackWindow* rack);

    void init(const QString& name, RackWindow* rack);
    void OKButton_Action();
    void CancelButton_Action();

    // The rack being renamed; empty once that window is gone.
    QPointer<RackWindow> wind;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* RackNameLabel;
    QLineEdit* RackNameField;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    QPushButton* NewButton(const char* name, const QString& caption, const QRect& geometry);
    void ApplyName(const QString& name);
};
