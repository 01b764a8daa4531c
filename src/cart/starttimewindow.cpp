/*
 * Asks for a start position and cues a cart there. Instance supplies the visible prompt, init then
 * ties a cart to it, and OK turns the typed text into whole seconds for the cart's PlayFrom.
 * Cancel, Escape, the window's close button and a missing cart all end in CancelButton_Action,
 * which leaves the cart alone.
 */
#include "cart/starttimewindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "cart/cartclass.h"
#include "common/numberparser.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Turns null by itself when Qt deletes the closed window, so no destructor has to reset it.
QPointer<StartTimeWindow> openWindow;

// minutes x 60 + seconds, saturated so that a long run of typed digits cannot overflow.
qint64 totalSeconds(qint64 minutes, qint64 seconds)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    qint64 product = 0;
    // With a positive factor the product can only overflow on the side of the sign of `minutes`,
    // which therefore picks the limit.
    if (__builtin_mul_overflow(minutes, qint64(60), &product))
        return minutes < 0 ? lowest : highest;
    qint64 sum = 0;
    // A sum overflows only when both terms share a sign, so the sign of `seconds` tells which end
    // was passed.
    if (__builtin_add_overflow(product, seconds, &sum))
        return seconds < 0 ? lowest : highest;
    return sum;
}

} // namespace

StartTimeWindow::StartTimeWindow()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      content(new QWidget(this)), OKButton(new QPushButton(QStringLiteral("OK"), content)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), content)),
      StartTimeLabel(new QLabel(QStringLiteral("Track Start Time (MM:SS):"), content)),
      EditStartTime(new QLineEdit(content))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Set Start Time"));
    // Every window carries the application's menus; the controls keep their
    // places in the area below them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(app().menuBar().createMenuBar(this));
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(250, 130);
    layout->addWidget(content);
    // The window takes its size from the menu bar plus the fixed content area and cannot be
    // resized, which suits the controls placed by hand below.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(150, 90, 80, 20);
    OKButton->setDefault(true);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(20, 90, 80, 20);
    StartTimeLabel->setObjectName(QStringLiteral("StartTimeLabel"));
    StartTimeLabel->setGeometry(20, 11, 182, 20);
    StartTimeLabel->setTextFormat(Qt::PlainText);
    EditStartTime->setObjectName(QStringLiteral("EditStartTime"));
    EditStartTime->setGeometry(20, 43, 113, 22);

    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, EditStartTime);
    // The operator types the time straight away: the first control in the tab
    // order would otherwise take the keys, and Return would cue the cart at 0.
    EditStartTime->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &StartTimeWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &StartTimeWindow::CancelButton_Action);
}

StartTimeWindow* StartTimeWindow::Instance()
{
    // A closed prompt is hidden at once but deleted only later, from the event loop; until then
    // the pointer still names it, so visibility is tested too.
    if (!openWindow || !openWindow->isVisible()) {
        openWindow = new StartTimeWindow;
        openWindow->show();
    }
    return openWindow;
}

// Called on a prompt already open, this aims it at the new cart and keeps the text typed so far.
void StartTimeWindow::init(CartClass* cart)
{
    if (!cart) {
        CancelButton_Action();
        return;
    }
    theCart = cart;
}

void StartTimeWindow::OKButton_Action()
{
    const qint64 total = StartTimeFromText(EditStartTime->text());
    // The pointer is null when the cart was deleted while the prompt stood open; OK then just
    // closes.
    if (theCart)
        theCart->PlayFrom(double(total), true);
    theCart = nullptr;
    accept();
}

void StartTimeWindow::CancelButton_Action()
{
    theCart = nullptr;
    // Qualified on purpose: plain reject() is overridden below to call this method, and the two
    // would recurse without end.
    QDialog::reject();
}

void StartTimeWindow::reject()
{
    CancelButton_Action();
}

// "1:30" gives 1 x 60 + 30 = 90, as does "1:30:99", while "90" without a colon is taken as
// seconds. A minus sign belongs to its own part only, so "-1:30" gives -60 + 30 = -30.
qint64 StartTimeWindow::StartTimeFromText(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return NumberParser::toInteger(text);
    const QString secondsPart = text.mid(colon + 1).section(QLatin1Char(':'), 0, 0);
    return totalSeconds(NumberParser::toInteger(text.left(colon)), NumberParser::toInteger(secondsPart));
}
