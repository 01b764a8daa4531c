/*
 * Shows a progress bar as soon as it is built, running from 0 to 100 until init() sets another
 * maximum.
 */
#include "prefs/progresswindow.h"

#include <QProgressBar>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), TaskProgressBar(new QProgressBar(this))
{
    // The window deletes itself when closed, so its creator must not use the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(600, 64);
    TaskProgressBar->setObjectName(QStringLiteral("TaskProgressBar"));
    TaskProgressBar->setGeometry(20, 14, 560, 20);
    TaskProgressBar->setRange(0, 100);
    TaskProgressBar->setValue(0);
    show();
}

void ProgressWindow::init(const QString& title, int maximum)
{
    setWindowTitle(title);
    TaskProgressBar->setMaximum(maximum);
}

void ProgressWindow::setValue(int value)
{
    TaskProgressBar->setValue(value);
}
