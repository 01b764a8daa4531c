#pragma once

#include <QWidget>

class QProgressBar;

// A titled progress bar that its creator advances and closes; the user cannot close it.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void init(const QString& title, int maximum);
    void setValue(int value);

    QProgressBar* TaskProgressBar;
};
