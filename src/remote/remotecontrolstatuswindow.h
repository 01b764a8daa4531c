#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Sets the remote-control port and shows the server's state. Not modal; at
// most one is open at a time. Escape and the close box act as Cancel.
class RemoteControlStatusWindow : public QDialog {
    Q_OBJECT

public:
    explicit RemoteControlStatusWindow(QWidget* parent = nullptr);

    // The open window brought to the front, or a new one.
    static RemoteControlStatusWindow* ShowShared();

    void Event_Open();
    void OKButton_Action();
    void CancelButton_Action();
    void StatusTimer_Action();

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* PortNumberLabel;
    QLineEdit* PortNumberField;
    QLabel* StaticConnectionStatus;
    QLabel* StaticIPAddress;
    QLabel* ListeningStatusLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QTimer* StatusTimer;

private:
    QLabel* NewLabel(const char* name, const QString& text, const QRect& geometry);
};
