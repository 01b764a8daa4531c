/*
 * Builds a modal dialog of fixed size that is already visible when its constructor returns; init
 * then supplies the text, the size and the time it stays. The single-shot timer starts only in
 * init, so without that call the window stays until the user closes it. Closing, by timer or by
 * hand, deletes the object, so a caller must not hold a bare pointer to it.
 */
#include "prefs/tempmessagewindow.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TempMessageWindow::TempMessageWindow(QWidget* parent)
    : QDialog(parent), MessageLabel(new QLabel(QStringLiteral("Untitled"), this)), CloseTimer(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setFixedSize(557, 196);

    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MessageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    MessageLabel->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->addWidget(MessageLabel);

    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setSingleShot(true);
    CloseTimer->setInterval(1000);
    connect(CloseTimer, &QTimer::timeout, this, &TempMessageWindow::CloseTimer_Action);
    show();
}

void TempMessageWindow::init(const QString& message, int period, int width, int height)
{
    setFixedSize(width, height);
    MessageLabel->setText(message);
    CloseTimer->setInterval(period);
    // Starting a running timer restarts it, so a second init counts its full period again.
    CloseTimer->start();
}

void TempMessageWindow::CloseTimer_Action()
{
    close();
}
