#include "prefs/progresswindow.h"

#include <QProgressBar>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ProgressBar1(new QProgressBar(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(600, 64);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 14, 560, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    show();
}

void ProgressWindow::init(const QString& title, int maximum)
{
    setWindowTitle(title);
    ProgressBar1->setMaximum(maximum);
}

void ProgressWindow::setValue(int value)
{
    ProgressBar1->setValue(value);
}
