/*
 * Maps the buttons of a remote to rack keys: Play becomes the Enter signal, while Left, Right,
 * Plus and Minus become one-character arrow texts. Presses arrive from the owned button source,
 * pass through Event_ButtonPressed and leave as signals, which the constructor has already
 * connected to the keyboard of the current rack. Listening is started and stopped by the caller.
 */
#include "triggers/irremoteclass.h"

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
}

IRRemoteClass::IRRemoteClass(QObject* parent) : IRRemoteClass(std::make_unique<EvdevRemoteButtons>(), parent) {}

IRRemoteClass::IRRemoteClass(std::unique_ptr<RemoteButtons> buttons, QObject* parent)
    : QObject(parent), buttons_(std::move(buttons))
{
    connect(buttons_.get(), &RemoteButtons::buttonPressed, this, &IRRemoteClass::Event_ButtonPressed);
    connect(this, &IRRemoteClass::frontRackArrowKey, this, [](const QString& key) {
        if (RackWindow* rack = app().GetCurrentRack())
            RackKeyboard::of(*rack).HandleArrowKey(key);
    });
    connect(this, &IRRemoteClass::frontRackEnterKey, this, [] {
        if (RackWindow* rack = app().GetCurrentRack())
            RackKeyboard::of(*rack).HandleEnterKey();
    });
}

IRRemoteClass::~IRRemoteClass() = default;

bool IRRemoteClass::remoteAvailable() const
{
    return buttons_->available();
}

void IRRemoteClass::startListening()
{
    buttons_->startListening();
}

void IRRemoteClass::stopListening()
{
    buttons_->stopListening();
}

void IRRemoteClass::setOpenInExclusiveMode(bool exclusive)
{
    // The getter answers from this copy, so it is updated together with the button source.
    openInExclusiveMode_ = exclusive;
    buttons_->setExclusive(exclusive);
}

void IRRemoteClass::Event_ButtonPressed(int button, bool pressed, int)
{
    if (!pressed)
        return;
    if (button == RemoteButtons::Play) {
        emit frontRackEnterKey();
        return;
    }
    // A button with no arrow yields an empty text, so it emits nothing instead of sending a blank
    // key to the rack.
    const QString arrow = arrowFor(button);
    if (!arrow.isEmpty())
        emit frontRackArrowKey(arrow);
}
