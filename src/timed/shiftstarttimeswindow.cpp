/*
 * Asks for a start time and hands it, in seconds, to the timed playlist window set through init.
 * ShowShared creates the shared dialog when there is none and brings it to the front; init then
 * names the target, without which OK changes nothing. Both buttons close the dialog.
 */
#include "timed/shiftstarttimeswindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "platform/ui/windowstack.h"
#include "player/playbackclock.h"
#include "prefs/utilitywindowframe.h"
#include "timed/timedstartwindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    return UtilityWindowFrame::place(new QPushButton(caption, parent), name, place);
}

} // namespace

ShiftStartTimesWindow::ShiftStartTimesWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      StartTimeLabel(UtilityWindowFrame::place(new QLabel(QStringLiteral("Track Start Time (HH:MM:SS):"), content_),
                                               "StartTimeLabel", {20, 14, 213, 20})),
      EditStartTime(UtilityWindowFrame::place(new QLineEdit(content_), "EditStartTime", {20, 40, 213, 22})),
      OKButton(makeButton(content_, "OKButton", QStringLiteral("OK"), {153, 80, 80, 24})),
      CancelButton(makeButton(content_, "CancelButton", QStringLiteral("Cancel"), {60, 80, 80, 24}))
{
    setWindowTitle(QStringLiteral("Set Start Time"));
    UtilityWindowFrame::install(this, content_, {253, 116}, true);
    StartTimeLabel->setTextFormat(Qt::PlainText);
    // As the default button, OK is also pressed by Enter in the text field.
    OKButton->setDefault(true);
    setTabOrder(EditStartTime, OKButton);
    setTabOrder(OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, &ShiftStartTimesWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &ShiftStartTimesWindow::CancelButton_Action);
    EditStartTime_Open();
}

ShiftStartTimesWindow* ShiftStartTimesWindow::ShowShared()
{
    // The pointer turns null if the dialog is deleted, so the next call makes a new one instead of
    // using a dead object.
    static QPointer<ShiftStartTimesWindow> shared;
    if (!shared)
        shared = new ShiftStartTimesWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

void ShiftStartTimesWindow::init(TimedStartWindow* window)
{
    // A null window leaves the dialog without a target, so it closes.
    wind = window;
    if (!window)
        close();
}

void ShiftStartTimesWindow::EditStartTime_Open()
{
    // The plain time of day, without the offset the schedule adds.
    const QTime now = app().playbackClock().currentDateTime().time();
    // The parts are not padded: five past nine reads 9:5:0.
    EditStartTime->setText(QStringLiteral("%1:%2:%3").arg(now.hour()).arg(now.minute()).arg(now.second()));
    EditStartTime->setFocus();
    // With the text selected, typing replaces the suggested time.
    EditStartTime->selectAll();
}

qint64 ShiftStartTimesWindow::TypedSeconds(const QString& text)
{
    // A colon marks hours, minutes and seconds; text without one is read as a plain count, so "90"
    // means 90 seconds.
    if (text.contains(QLatin1Char(':')))
        return App::StringToSeconds(text);
    return NumberParser::toInteger(text);
}

void ShiftStartTimesWindow::OKButton_Action()
{
    if (wind)
        wind->Refactor(TypedSeconds(EditStartTime->text()));
    close();
}

void ShiftStartTimesWindow::CancelButton_Action()
{
    close();
}

void ShiftStartTimesWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound to Cancel: a stray press must not lose the typed time.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the key ends it here; passed on to QDialog, it would close the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
