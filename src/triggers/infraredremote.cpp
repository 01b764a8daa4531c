/*
 * Turns button presses of a remote into the key texts that a rack's keyboard understands. The
 * button source reports to Event_ButtonPressed, which emits one of two signals, and lambdas
 * connected in the constructor pass the key on to the RackKeyboard of the current rack. Starting,
 * stopping and availability are left to the button source, which this object owns.
 */
#include "triggers/infraredremote.h"

#include "app/app.h"
#include "platform/remote/evdevremotebuttons.h"
#include "rack/rackwindow.h"
#include "triggers/rackkeyboard.h"

namespace {
QString arrowFor(int button)
{
    switch (button) {
    case RemoteButtons::Left:
        return QString(QChar(28));
    case RemoteButtons::Right:
        return QString(QChar(29));
    case RemoteButtons::Plus:
        return QString(QChar(30));
    case RemoteButtons::Minus:
        return QString(QChar(31));
    default:
        return {};
    }
}
} // namespace

InfraredRemote::InfraredRemote(QObject* parent) : InfraredRemote(std::make_unique<EvdevRemoteButtons>(), parent) {}

InfraredRemote::InfraredRemote(std::unique_ptr<RemoteButtons> buttons, QObject* parent)
    : QObject(parent), buttons_(std::move(buttons))
{
    connect(buttons_.get(), &RemoteButtons::buttonPressed, this, &InfraredRemote::Event_ButtonPressed);
    // The rack is looked up at each press, so the key follows whichever rack is current then and
    // is dropped when there is none.
    connect(this, &InfraredRemote::frontRackArrowKey, this, [](const QString& key) {
        if (RackWindow* rack = app().GetCurrentRack())
            RackKeyboard::of(*rack).HandleArrowKey(key);
    });
    connect(this, &InfraredRemote::frontRackEnterKey, this, [] {
        if (RackWindow* rack = app().GetCurrentRack())
            RackKeyboard::of(*rack).HandleEnterKey();
    });
}

InfraredRemote::~InfraredRemote() = default;

bool InfraredRemote::remoteAvailable() const
{
    return buttons_->available();
}

void InfraredRemote::startListening()
{
    buttons_->startListening();
}

void InfraredRemote::stopListening()
{
    buttons_->stopListening();
}

void InfraredRemote::setOpenInExclusiveMode(bool exclusive)
{
    openInExclusiveMode_ = exclusive;
    buttons_->setExclusive(exclusive);
}

void InfraredRemote::Event_ButtonPressed(int button, bool pressed, int)
{
    // The release of a button is ignored, otherwise one push would act twice.
    if (!pressed)
        return;
    if (button == RemoteButtons::Play) {
        emit frontRackEnterKey();
        return;
    }
    const QString arrow = arrowFor(button);
    if (!arrow.isEmpty())
        emit frontRackArrowKey(arrow);
}
