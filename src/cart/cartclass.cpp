#include "cart/cartclass.h"

#include "app/app.h"
#include "cart/cartproperties.h"
#include "player/soundplayer.h"
#include "rack/rackservices.h"

namespace {

struct CartDimensions {
    int width;
    int height;
};

CartDimensions dimensionsFor(qint64 size)
{
    switch (size) {
    case 1:
        return {237, 56};
    case 2:
        return {317, 75};
    default:
        return {190, 45};
    }
}

constexpr int gridLeft = 20;
constexpr int gridTop = 56;
constexpr int gridColumns = 5;

} // namespace

CartClass::CartClass(QWidget* parent) : QWidget(parent)
{
    // A cart paints every pixel of its face, so the rack's background is
    // never painted beneath the 75 carts first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Event_Open();
}

// The player goes with the cart without a stop command; releasing it silences it.
CartClass::~CartClass() = default;

void CartClass::SetUpNewSlot(RackServices* rack, int slot)
{
    init();
    wind = rack;
    xPos = slot % gridColumns;
    yPos = slot / gridColumns;
    SetCartSize(0);
    setEnabled(true);
    setVisible(true);
    cartNum = slot;
    rackNum = rack ? rack->windowNum() : 0;
    cartMode = 1;
    fadeRate = 1;
    fading = false;
    buttonColor = defaultButtonColor;
    volume = 255;
}

void CartClass::Event_Open()
{
    // Files of any kind and the cart drag data; which ones a drop takes is the drop's business.
    setAcceptDrops(true);
    // The face covers the whole control; a press never opens a context menu.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    volSlider = 0;
    thePlaylistWindow = nullptr;
}

void CartClass::init()
{
    CreateTriangle();
}

void CartClass::CreateTriangle()
{
    const double w = width();
    const double h = height();
    fx = QPolygonF({QPointF(w - 1, h - 13), QPointF(w - 1, h - 1), QPointF(w - 14, h - 1)});
}

void CartClass::SetCartSize(qint64 size)
{
    cartSize = size;
    const CartDimensions dimensions = dimensionsFor(size);
    resize(dimensions.width, dimensions.height);
    move(int(xPos) * dimensions.width + gridLeft, int(yPos) * dimensions.height + gridTop);
    CreateTriangle();
    SetDrawingInformation();
}

void CartClass::ClearCart()
{
    // Released without a stop, a playing player would lose its log line and
    // the remote clients would go on showing the cart as playing.
    if (playing)
        ForceStopPlaying();
    ReleasePlayer();
    app().PossiblyDeleteSandboxFile(file);
    // A cleared cart left in the rack's queue would start as an empty cart.
    if (queueNumber > 0 && wind)
        wind->UnqueueCart(int(cartNum));
    CartProperties::ResetForClearCart(*this);
    // The next time sweep then tells the remote clients the cart is empty.
    MarkChangedForRemote();
    update();
}

// The rack is told too, so that a sweep looks only at racks with changes.
void CartClass::MarkChangedForRemote()
{
    clientSocketDirty = true;
    if (wind)
        wind->CartChangedForRemote();
}

bool CartClass::hasPlayer() const
{
    return m && m->hasAudio();
}

bool CartClass::FileNotFound() const
{
    return !title.isEmpty() && !isPlayList && !hasPlayer() && (file.isEmpty() || fileMissing);
}

bool CartClass::reloadsOnPlay() const
{
    return app().preferences().prefsReloadSoundFilesOnPlay || reloadSoundFileOnPlay;
}
