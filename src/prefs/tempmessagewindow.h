#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// Shows a few lines for a set time, then closes itself. Shown at creation.
class TempMessageWindow : public QDialog {
    Q_OBJECT

public:
    explicit TempMessageWindow(QWidget* parent = nullptr);

    void init(const QString& message, int period, int width, int height);
    void CloseTimer_Action();

    QLabel* MessageLabel;
    QTimer* CloseTimer;
};
