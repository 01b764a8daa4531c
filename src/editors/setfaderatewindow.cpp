/*
 * Shows a small dialog for one fade rate and hands the typed number to the application for the
 * open racks. ShowShared is the guarded way in: it refuses while changes are locked and otherwise
 * reuses the dialog that exists. OK checks the lock again, applies the rate and closes, while
 * Cancel just closes.
 */
#include "editors/setfaderatewindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

SetFadeRateWindow::SetFadeRateWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)), FadeRateLabel(new QLabel(QStringLiteral("Fade Rate:"), content_)),
      EditFadeRate(new QLineEdit(content_)), OKButton(NewButton("OKButton", QStringLiteral("OK"), {153, 58, 80, 20})),
      CancelButton(NewButton("CancelButton", QStringLiteral("Cancel"), {60, 58, 80, 20}))
{
    setWindowTitle(QStringLiteral("Set Fade Rates"));
    UtilityWindowFrame::install(this, content_, {253, 95}, true);

    FadeRateLabel->setObjectName(QStringLiteral("FadeRateLabel"));
    FadeRateLabel->setTextFormat(Qt::PlainText);
    FadeRateLabel->setGeometry(20, 20, 70, 20);
    EditFadeRate->setObjectName(QStringLiteral("EditFadeRate"));
    EditFadeRate->setGeometry(96, 18, 137, 22);
    OKButton->setDefault(true);
    setTabOrder(EditFadeRate, CancelButton);
    setTabOrder(CancelButton, OKButton);
    connect(OKButton, &QPushButton::clicked, this, &SetFadeRateWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &SetFadeRateWindow::CancelButton_Action);
    show();
}

SetFadeRateWindow* SetFadeRateWindow::ShowShared()
{
    if (app().RefusesChanges())
        return nullptr;
    // Turns null when the dialog is deleted, so the next call builds a new one instead of using a
    // dangling pointer.
    static QPointer<SetFadeRateWindow> shared;
    if (!shared)
        shared = new SetFadeRateWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

// Runs inside the constructor's initialiser list, so content_ must already be set; being the first
// member declared ensures that.
QPushButton* SetFadeRateWindow::NewButton(const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, content_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

// When changes are locked it returns before close, so the dialog stays up with the typed rate.
void SetFadeRateWindow::OKButton_Action()
{
    // The lock may have been set since the window opened.
    if (app().RefusesChanges())
        return;
    app().SetFadeRateForAllOpenRacks(NumberParser::toInteger(EditFadeRate->text()));
    close();
}

void SetFadeRateWindow::CancelButton_Action()
{
    close();
}

void SetFadeRateWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound to Cancel here: a stray press must not lose the
    // typed rate.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // QDialog turns Return into a click on the default button, which is OK.
    QDialog::keyPressEvent(event);
}
