#include "prefs/tempmessagewindow.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TempMessageWindow::TempMessageWindow(QWidget* parent)
    : QDialog(parent), StaticText1(new QLabel(QStringLiteral("Untitled"), this)), Timer1(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setFixedSize(557, 196);

    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    StaticText1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->addWidget(StaticText1);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TempMessageWindow::Timer1_Action);
    show();
}

void TempMessageWindow::init(const QString& message, int period, int width, int height)
{
    setFixedSize(width, height);
    StaticText1->setText(message);
    Timer1->setInterval(period);
    Timer1->start();
}

void TempMessageWindow::Timer1_Action()
{
    close();
}
