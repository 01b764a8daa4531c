/*
 * Lists a cart's properties in one table, with function pointers that read, reset, exchange and
 * copy each one. Templates taking a pointer to member generate most of these functions, and the
 * macros turn a member's name and partitions into a row. ResetForClearCart and ExchangeMoving walk
 * the table, so a row's flags and reset decide what they do to the member.
 */
#include "cart/cartproperties.h"

#include "cart/cartclass.h"
#include "player/soundplayer.h"

#include <QColor>
#include <QPolygonF>
#include <type_traits>
#include <utility>

namespace {

template <auto Member> using MemberType = std::remove_cvref_t<decltype(std::declval<CartClass&>().*Member)>;

template <typename T> QVariant asVariant(const T& value)
{
    return QVariant::fromValue(value);
}

// Chosen over the general version for raw pointers, so two carts compare equal when they point at
// the same object, whatever it holds.
template <typename T> QVariant asVariant(T* pointer)
{
    return QVariant::fromValue(quintptr(pointer));
}

template <typename T> QVariant asVariant(const std::unique_ptr<T>& pointer)
{
    return asVariant(pointer.get());
}

template <auto Member> QVariant valueOf(const CartClass& cart)
{
    return asVariant(cart.*Member);
}

// Gives zero, false, an empty string or null by the member's type. On an owning pointer the
// assignment destroys the object held.
template <auto Member> void resetToEmpty(CartClass& cart)
{
    cart.*Member = MemberType<Member>{};
}

// For constants known at compile time. A QColor cannot be a template argument, so the colour rows
// use small lambdas instead.
template <auto Member, auto Value> void resetTo(CartClass& cart)
{
    cart.*Member = Value;
}

template <auto Member> void exchangeOf(CartClass& a, CartClass& b)
{
    // Swapping also works for types that can be moved but not copied, so an owned object changes
    // carts without being recreated.
    std::swap(a.*Member, b.*Member);
}

template <auto Member> void copyOf(CartClass& destination, const CartClass& source)
{
    destination.*Member = source.*Member;
}

template <auto Member> constexpr auto copierOf() -> void (*)(CartClass&, const CartClass&)
{
    // The branch not taken is not instantiated, so a member that cannot be copied still compiles
    // and gets null; callers have to test for it.
    if constexpr (std::is_copy_assignable_v<MemberType<Member>>)
        return &copyOf<Member>;
    else
        return nullptr;
}

constexpr unsigned M = MovesWithCart;
constexpr unsigned S = StoredInRecord;

} // namespace

#define CART_PROPERTY(name, partitions, reset)                                                                         \
    CartProperty                                                                                                       \
    {                                                                                                                  \
#name, partitions, &valueOf < &CartClass::name>, reset, &exchangeOf < &CartClass::name>,                       \
            copierOf < &CartClass::name>()                                                                             \
    }
// Adds the flag itself, so ResetByClearCart and a non-null reset go together. The preprocessor
// splits arguments at commas inside angle brackets, which is why the resetTo rows are wrapped in
// parentheses.
#define CLEARED_TO(name, partitions, reset) CART_PROPERTY(name, (partitions) | ResetByClearCart, reset)
#define CLEARED(name, partitions) CLEARED_TO(name, partitions, &resetToEmpty<&CartClass::name>)
#define KEPT(name, partitions) CART_PROPERTY(name, partitions, nullptr)

const std::vector<CartProperty>& CartProperties::all()
{
    // The flags are independent: titleFontSize moves with a cart but survives clearing, and
    // MidiNoteChannel is stored yet stays with its slot. A row with 0 stays with the slot and out
    // of the record.
    static const std::vector<CartProperty> table = {
        CLEARED(file, M | S),
        CLEARED(m, M),
        CLEARED(playing, M),
        KEPT(wind, 0),
        KEPT(cartNum, 0),
        CLEARED(elapsed, M),
        CLEARED(remaining, M),
        CLEARED(disabled, M),
        CLEARED(abort, M | S),
        CLEARED_TO(buttonColor, M | S, [](CartClass& c) { c.buttonColor = CartClass::defaultButtonColor; }),
        CLEARED(duration, M),
        CLEARED_TO(fadeRate, M | S, (&resetTo<&CartClass::fadeRate, qint64(1)>)),
        CLEARED(hotkey, M | S),
        CLEARED(looping, M | S),
        CLEARED(modifiers, M | S),
        CLEARED(oneShot, M | S),
        CLEARED(title, M | S),
        CLEARED_TO(volume, M | S, (&resetTo<&CartClass::volume, qint64(255)>)),
        // The record's format number is read into it; the writer writes its own.
        KEPT(fileFormat, M),
        KEPT(cartSize, 0),
        KEPT(xPos, 0),
        KEPT(yPos, 0),
        KEPT(volSlider, 0),
        CLEARED_TO(cartMode, M, (&resetTo<&CartClass::cartMode, qint64(1)>)),
        CLEARED(volumeSliding, M),
        CLEARED(paused, M),
        CLEARED(fading, M),
        CLEARED(playLevel, M),
        CLEARED(lockVolume, M | S),
        CLEARED(oldVol, M),
        CLEARED(queued, M),
        CLEARED(startOffset, M | S),
        CLEARED(endOffset, M | S),
        CLEARED(fadeoutTime, M | S),
        CLEARED(clickRestartsPlayback, M | S),
        CLEARED(playBackwards, M | S),
        CLEARED(isPlayList, M),
        KEPT(thePlaylistWindow, M),
        CLEARED(rateValue, M | S),
        CLEARED(pitchValue, M | S),
        CLEARED(clickPausesPlayback, M | S),
        CLEARED(cartStartAbortsOthers, M | S),
        CLEARED(repeatPeriod, M | S),
        CLEARED(nextRepeatPlayTime, M),
        CLEARED(MidiNote, M | S),
        CLEARED(soundOutputDevice, M | S),
        CLEARED(leftCh, M | S),
        CLEARED(rightCh, M | S),
        CLEARED(fadeoutCartOnClick, M | S),
        KEPT(fx, 0),
        CLEARED(drawingTitle, M),
        KEPT(titleFontSize, M),
        CLEARED(hotkeyTextSize, M),
        KEPT(rackNum, 0),
        CLEARED(fadingIn, M),
        CLEARED(queueCartPlayback, M | S),
        CLEARED(queueNumber, M),
        CLEARED(clientSocketDirty, M),
        CLEARED(fadeInCart, M | S),
        CLEARED(startOffsetFraction, M | S),
        CLEARED(endOffsetFraction, M | S),
        CLEARED(numTimesPlayed, M),
        CLEARED(alreadyPlayed, M),
        CLEARED_TO(textColor, M | S, [](CartClass& c) { c.textColor = QColor(0, 0, 0); }),
        CLEARED(boldText, M | S),
        CLEARED(reloadSoundFileOnPlay, M | S),
        CLEARED(dontMarkAsPlayed, M | S),
        KEPT(tempReloadFile, 0),
        KEPT(MidiNoteChannel, S),
        KEPT(LogFilePlay, S),
        KEPT(playedMarkShown, 0),
        KEPT(highlight, 0),
        KEPT(fadeoutTriggerTime, 0),
        CLEARED(fileMissing, M),
        CLEARED(titleBytes, M | S),
        CLEARED(hotkeyBytes, M | S),
        CLEARED(soundOutputDeviceBytes, M | S),
    };
    return table;
}

void CartProperties::ResetForClearCart(CartClass& cart)
{
    // Kept rows have a null reset and are passed over.
    for (const CartProperty& property : all())
        if (property.reset)
            property.reset(cart);
}

void CartProperties::ExchangeMoving(CartClass& a, CartClass& b)
{
    // Slot properties such as cartNum, xPos and yPos stay where they are. A second call with the
    // same carts restores both.
    for (const CartProperty& property : all())
        if (property.in(MovesWithCart))
            property.exchange(a, b);
}
