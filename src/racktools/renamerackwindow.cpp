/*
 * Renames a rack through one shared dialog. ShowFor makes or reuses the dialog, and init loads it
 * with the rack's present name and remembers the rack. OK checks the application's lock, cuts the
 * text to what the file can hold and hands it to ApplyName, which updates the window, the
 * application's name list, the rack file and the menu item in that order.
 */
#include "racktools/renamerackwindow.h"

#include "app/app.h"
#include "common/pstring.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"
#include "rack/rackeditingtools.h"
#include "rack/rackwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The rack file holds at most 255 bytes of name; cutting here keeps the
// title and the menu showing what the file will read back.
QString StorableName(const QString& typed)
{
    return PString::decode(PString::fit(PString::encode(typed), PString::maxLength));
}

// The Racks-menu position that shows rack index `rackIndex`; -1 when none does.
int MenuPositionOf(int rackIndex)
{
    // The menu order holds rack numbers from 1, while `rackIndex` counts from 0. With the order 3,
    // 1, 2, rack index 0 is looked for as 1 and found at position 1. Both limits apply, so a list
    // shorter than the rack count is not read past its end.
    for (int p = 0; p < app().numRacks() && p < app().preferences().rackMenuOrder.size(); ++p)
        if (app().preferences().rackMenuOrder[p] == rackIndex + 1)
            return p;
    return -1;
}

} // namespace

// The buttons are built by NewButton, which parents them to `content_`. Members are initialised in
// the order the class declares them, so `content_` must stay declared before the buttons.
RenameRackWindow::RenameRackWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)), RackNameLabel(new QLabel(QStringLiteral("Rack Name:"), content_)),
      RackNameField(new QLineEdit(content_)), OKButton(NewButton("OKButton", QStringLiteral("OK"), {224, 76, 80, 20})),
      CancelButton(NewButton("CancelButton", QStringLiteral("Cancel"), {71, 76, 80, 20}))
{
    setWindowTitle(QStringLiteral("Rack Name"));
    UtilityWindowFrame::install(this, content_, {388, 122}, false);

    RackNameLabel->setObjectName(QStringLiteral("RackNameLabel"));
    RackNameLabel->setTextFormat(Qt::PlainText);
    RackNameLabel->setGeometry(30, 20, 83, 20);
    RackNameField->setObjectName(QStringLiteral("RackNameField"));
    RackNameField->setGeometry(116, 18, 234, 22);
    OKButton->setDefault(true);
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, RackNameField);
    connect(OKButton, &QPushButton::clicked, this, &RenameRackWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &RenameRackWindow::CancelButton_Action);
    show();
}

void RenameRackWindow::install()
{
    RackEditingTools::installRenameWindow([](RackWindow* rack) { ShowFor(rack); });
}

RenameRackWindow* RenameRackWindow::ShowFor(RackWindow* rack)
{
    // The pointer empties itself when the dialog is destroyed, so the next call makes a new one
    // instead of using a dead one.
    static QPointer<RenameRackWindow> shared;
    if (!shared)
        shared = new RenameRackWindow;
    app().windowStack().showAndRaise(shared);
    // Runs for a reused dialog too, replacing any text typed for the previous rack. Without a rack
    // the field is empty and OK just closes.
    shared->init(rack ? rack->rackName : QString(), rack);
    return shared;
}

QPushButton* RenameRackWindow::NewButton(const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, content_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

void RenameRackWindow::init(const QString& name, RackWindow* rack)
{
    RackNameField->setText(name);
    wind = rack;
}

void RenameRackWindow::OKButton_Action()
{
    // The lock may have been set since the dialog opened.
    if (app().RefusesChanges())
        return;
    if (wind)
        ApplyName(StorableName(RackNameField->text()));
    close();
}

// Uses `wind` unchecked: the caller has to make sure that the rack window still exists.
void RenameRackWindow::ApplyName(const QString& name)
{
    wind->setWindowTitle(name);
    wind->rackName = name;
    const int rackIndex = wind->windowNum();
    if (rackIndex >= 0 && rackIndex < app().rackNames().size())
        app().setRackName(rackIndex, name);
    // A failed save has already told the user; the new name stays in memory.
    wind->WriteRack(false);
    app().SetRackMenuItem(MenuPositionOf(rackIndex));
}

void RenameRackWindow::CancelButton_Action()
{
    close();
}
