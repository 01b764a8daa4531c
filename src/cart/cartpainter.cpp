/*
 * Paints one cart's face, taking sizes and positions from small tables indexed by the cart's size.
 * Paint passes on the size code plus one, PaintCart picks the playlist face or the normal one and
 * runs its steps, and the selection frame goes on last. Steps set the face, text size, bold and
 * colour fields, which the text helpers turn into a font and pen. Some steps use what an earlier
 * one left, so moving a call can change the look of a later one. A size outside a table gives a
 * null lookup, and that text or mark is left out.
 */
#include "cart/cartpainter.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "cart/shapedtext.h"
#include "player/soundplayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr QColor black(0, 0, 0);
constexpr QColor white(255, 255, 255);
constexpr QColor green(0, 255, 0);

// What the face details pass to the slider and the progress bar, by face size argument.
struct DetailGeometry {
    double sliderTravel;
    int trackTop, trackWidth, knobTop, knobBottom;
    double barTravel;
    int barTop, barWidth, fillTop;
};
// The played part starts at x 10 in a bar that starts at 9. At the smallest size the bar covers 9
// to 175 and a full played part 10 to 174, so one black pixel stays at each end; travel and width
// must change together.
constexpr DetailGeometry detailGeometry[] = {
    {155.0, 28, 167, 24, 35, 165.0, 28, 167, 30},
    {205.0, 36, 217, 32, 43, 215.0, 36, 217, 38},
    {285.0, 40, 297, 36, 47, 295.0, 40, 297, 42},
};
constexpr DetailGeometry noDetailGeometry{};

// The activity square and the hot key in it, by face size argument.
struct SquareGeometry {
    QRect square;
    // The x of the square's middle, 165 + 20 / 2 = 175 at the smallest size; it must follow the
    // square if that moves.
    double hotkeyCentre;
    double hotkeyBaseline;
};
const SquareGeometry squareGeometry[] = {
    {QRect(165, 3, 20, 18), 175.0, 17.0},
    {QRect(204, 3, 24, 24), 216.0, 19.0},
    {QRect(282, 3, 30, 30), 297.0, 23.0},
};

// The times, volume, MIDI text and loop mark, by face size argument.
struct DurationGeometry {
    double timeSize, timeBaseline, smallSize, smallBaseline;
    int circle, circleLeft1, circleLeft2, circleTop;
};
constexpr DurationGeometry durationGeometry[] = {
    {10, 23, 9, 43, 6, 150, 156, 16},
    {12, 29, 10, 53, 8, 180, 188, 19},
    {14, 32, 12, 72, 10, 250, 260, 22},
};

struct Placement {
    double size; // a text size, or a factor of the title's size
    double x, y;
};
// Queue number by face size argument: text size, centre, baseline.
constexpr Placement queueNumberPlace[] = {{36, 82.5, 35}, {48, 107.5, 45}, {64, 147.5, 65}};
// The marks by size code.
constexpr Placement playCountPlace[] = {{9, 150, 43}, {10, 200, 53}, {12, 260, 72}};
constexpr Placement fileNotFoundPlace[] = {{1.9, 5, 33}, {2.0, 5, 45}, {2.0, 20, 57}};
constexpr Placement playedPlace[] = {{2.5, 35, 33}, {3.5, 25, 45}, {4.5, 25, 64}};

constexpr double titleBaseline[] = {13, 15, 17};
// Equal to the left edge of the activity square at each size, which the shrinking title has to
// stay clear of.
constexpr double autosizeAllowance[] = {165, 204, 282};

// The playlist face by size code.
struct PlaylistGeometry {
    double textSize;
    double hotkeyStartSize; // 0: the title's size stays
    double hotkeyWidest;
};
constexpr PlaylistGeometry playlistGeometry[] = {{12, 14, 18}, {14, 14, 22}, {16, 0, 28}};
// One limit for the three sizes: text from x 10 ends by 160, before the square at 165 on the
// smallest face.
constexpr double playlistTitleLimit = 150;
constexpr double playlistNextBaseline = 32;
constexpr double smallestHotkeySize = 6;

// The wide signed index lets a size code be checked before it is narrowed. A negative index or one
// past the end gives null, which callers must test.
template <typename T, std::size_t N> const T* entry(const T (&table)[N], qint64 index)
{
    return index >= 0 && index < qint64(N) ? &table[index] : nullptr;
}

CartPainter::PlaylistStateReader playlistReader = nullptr;

// Hue, saturation and value, each 0..1, of the standard model.
struct Hsv {
    double h, s, v;
};

Hsv toHsv(const QColor& c)
{
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    Hsv hsv{0.0, max > 0.0 ? delta / max : 0.0, max};
    // Greys have no hue and return here, before delta would be a divisor.
    if (delta <= 0.0)
        return hsv;
    double h = 0.0;
    if (max == r)
        h = std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        h = (b - r) / delta + 2.0;
    else
        h = (r - g) / delta + 4.0;
    hsv.h = h / 6.0;
    // Red with more blue than green gives a negative hue: (255, 0, 128) yields about -0.084, which
    // becomes 0.916.
    if (hsv.h < 0.0)
        hsv.h += 1.0;
    return hsv;
}

// Components rounded to the nearest whole value, ties to even, not cut
// toward zero: a colour taken to HSV and back keeps its components.
QColor fromHsv(const Hsv& hsv)
{
    const double sector = std::fmod(hsv.h * 6.0, 6.0);
    const int i = int(std::floor(sector));
    const double f = sector - i;
    const double v = hsv.v, p = v * (1 - hsv.s), q = v * (1 - hsv.s * f), t = v * (1 - hsv.s * (1 - f));
    // These starting values are those of sector 0, which the default branch leaves as they are.
    double r = v, g = t, b = p;
    switch (i) {
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    case 5:
        r = v;
        g = p;
        b = q;
        break;
    default:
        break;
    }
    auto component = [](double x) { return std::clamp(int(std::nearbyint(x * 255.0)), 0, 255); };
    return QColor(component(r), component(g), component(b));
}

void drawTriangle(QPainter& g, const QPolygonF& shape)
{
    g.setPen(QPen(CartClass::triangleColor, 0));
    g.setBrush(CartClass::triangleColor);
    g.drawPolygon(shape);
    g.setBrush(Qt::NoBrush);
}

// The drag corner's triangle, drawn once: it has the same shape at every
// cart size, and stamping it costs far less than filling a polygon at each
// paint of every cart.
const QImage& stampOf(const QPolygonF& shape)
{
    // One image serves all painters and holds the last shape only; another shape redraws it. The
    // shape must be moved to the origin first, since parts at negative coordinates would fall
    // outside the image.
    static QPolygonF drawnShape;
    static QImage stamp;
    if (stamp.isNull() || shape != drawnShape) {
        const QRect box = shape.boundingRect().toAlignedRect();
        // right() and bottom() are the last pixel's index, so one is added for the size and one
        // more for the outline, which can reach a pixel past the box.
        stamp = QImage(box.right() + 2, box.bottom() + 2, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter g(&stamp);
        drawTriangle(g, shape);
        drawnShape = shape;
    }
    return stamp;
}

// A whole number of pixels from a floating-point product, kept within 0..limit.
int truncatedWithin(double value, double limit)
{
    // Covers a division by zero in the caller: infinity and not-a-number give 0, not the limit.
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the conversion, because converting a double too large for int is
    // undefined.
    return int(std::clamp(value, 0.0, limit));
}

} // namespace

CartPainter::CartPainter(QPainter& g, const CartClass& cart, int clockSecond)
    : g_(g), cart_(cart), clockSecond_(clockSecond)
{
    g_.setRenderHint(QPainter::Antialiasing, false);
}

void CartPainter::installPlaylistStateReader(PlaylistStateReader reader)
{
    playlistReader = reader;
}

void CartPainter::Paint()
{
    // The steps index their tables by n - 1 or by cartSize, and the two agree only with this
    // argument.
    PaintCart(int(cart_.cartSize) + 1);
    if (cart_.queued)
        DrawSelectionFrame();
}

void CartPainter::PaintCart(int n)
{
    DrawButtonBackground();
    if (cart_.isPlayList) {
        PaintPlaylist(n);
        DrawQueueNumber(n);
        return;
    }
    // Drawn before the title so that the title lies over the large mark.
    DrawIfAlreadyPlayed(n);
    if (app().preferences().prefsAdjustCartFontSize)
        DrawTitleAutosized(n);
    else
        DrawTitle(n);
    if (cart_.title.isEmpty() || cart_.file.isEmpty() || !cart_.hasPlayer()) {
        DrawCartDetails(n);
        DrawCartFrame();
        DrawIfFileCouldNotLoad(n);
        return;
    }
    // The title step has just left the colour black, which is what an idle square is filled with;
    // the square in turn leaves the colour for the hot key.
    DrawActivityRectangle(n);
    DrawHotKey(n);
    DrawDuration(n);
    DrawCartDetails(n);
    // The frame follows the details because the shading and the disabled cross reach into the
    // border pixels.
    DrawCartFrame();
    DrawQueueNumber(n);
    DrawNumTimesPlayed(n);
}

QColor CartPainter::GetBackgroundColor() const
{
    QColor c = cart_.buttonColor;
    // Later tests win: a cart that is playing and also shows the played mark is blue here, unless
    // the green preference below overrides it.
    if (app().preferences().prefsCartColorByState) {
        c = QColor(200, 200, 200);
        if (cart_.hasPlayer())
            c = QColor(255, 255, 0);
        if (cart_.playing)
            c = QColor(0, 195, 0);
        if (cart_.playedMarkShown)
            c = QColor(0, 0, 255);
    }
    if (cart_.playing) {
        if (app().preferences().prefsTurnCartGreen)
            c = QColor(0, 195, 0);
        // With a flash time of 10 the flashing starts at 11 remaining. Odd clock seconds are red
        // and even ones keep the colour chosen so far.
        const bool nearEnd = cart_.remaining <= app().preferences().prefsFlashTime + 1;
        if (app().preferences().prefsFlashCartNearEnd && nearEnd && clockSecond_ % 2 == 1)
            c = QColor(255, 0, 0);
    }
    return c;
}

void CartPainter::DrawButtonBackground()
{
    const QRect face(0, 0, width(), height());
    fill(face, GetBackgroundColor());
    outline(face, black);
}

int CartPainter::LightShade(int component)
{
    // The sum is cut to a whole number and capped: 100 gives 127, and 240 gives 255.
    return std::min(int(component + 27.34375), 255);
}

int CartPainter::DarkShade(int component)
{
    // Below 70 the shade would be negative, which no colour can hold.
    return std::max(int(component - 70.3125), 0);
}

void CartPainter::ShadeButton()
{
    // The bevel follows the cart's own colour, even when GetBackgroundColor gives the face a state
    // or flash colour.
    const QColor& b = cart_.buttonColor;
    const QColor light(LightShade(b.red()), LightShade(b.green()), LightShade(b.blue()));
    const QColor dark(DarkShade(b.red()), DarkShade(b.green()), DarkShade(b.blue()));
    const int w = width(), h = height();
    line(0, h - 2, 0, 2, light);
    line(0, 2, w - 2, 2, light);
    line(w - 2, 2, w - 2, h - 2, dark);
    line(w - 2, h - 2, 2, h - 2, dark);
}

void CartPainter::DrawCartFrame()
{
    const QRect face(0, 0, width(), height());
    if (cart_.highlight) {
        // Each narrower outline covers the outer part of the one before, so the widest goes first.
        // At size 0 the pens are 12, 8 and 4 wide, leaving bands of four pixels: black, red,
        // black.
        const int unit = int(cart_.cartSize) + 2;
        outlineInside(face, unit * 6, black);
        outlineInside(face, unit * 4, QColor(255, 0, 0));
        outlineInside(face, unit * 2, black);
    } else {
        outline(face, black);
    }
    colour_ = black;
}

void CartPainter::HandleDisabledCart()
{
    if (!cart_.disabled)
        return;
    colour_ = black;
    line(0, 0, width(), height(), black);
    line(width(), 0, 0, height(), black);
}

void CartPainter::DrawCartDetails(int n)
{
    const DetailGeometry* found = entry(detailGeometry, n - 1);
    const DetailGeometry& d = found ? *found : noDetailGeometry;
    DrawCartTriangle(n);
    ShadeButton();
    // The slider and the bar share a strip and test cartMode themselves, so at most one of them
    // shows. The cross comes last, to lie over them.
    DrawVolumeSlider(d.sliderTravel, d.trackTop, d.trackWidth, d.knobTop, d.knobBottom);
    DrawProgress(d.barTravel, d.barTop, d.barWidth, d.fillTop);
    HandleDisabledCart();
}

void CartPainter::DrawTitle(int)
{
    face_ = CartFonts::Face::Title;
    textSize_ = double(cart_.titleFontSize);
    bold_ = cart_.boldText;
    colour_ = cart_.textColor;
    if (const double* baseline = entry(titleBaseline, cart_.cartSize))
        drawText(10, *baseline, cart_.drawingTitle);
    colour_ = black;
    bold_ = false;
}

void CartPainter::DrawTitleAutosized(int n)
{
    const double* allowance = entry(autosizeAllowance, n - 1);
    const double a = allowance ? *allowance : 0.0;
    face_ = CartFonts::Face::Title;
    bold_ = cart_.boldText;
    textSize_ = double(cart_.titleFontSize);
    double w = std::trunc(textWidth(cart_.title));
    // Text starts at x 10 and should end 10 before the square: the smallest face allows 165 - 20 =
    // 145. Widths are cut to whole pixels, so 145.9 still fits. Shrinking stops once the size is 5
    // or less, even if the title is still too wide.
    while (a - 20 < w && textSize_ > 5) {
        textSize_ -= 1;
        w = std::trunc(textWidth(cart_.title));
    }
    colour_ = cart_.textColor;
    if (const double* baseline = entry(titleBaseline, cart_.cartSize))
        drawText(10, *baseline, cart_.title);
    colour_ = black;
    bold_ = false;
}

void CartPainter::DrawActivityRectangle(int n)
{
    // Playing wins over a pending repeat, so green is tested second. If neither holds, the colour
    // left by the step before fills the square.
    if (cart_.nextRepeatPlayTime > 0)
        colour_ = QColor(40, 40, 220);
    if (cart_.playing)
        colour_ = green;
    if (const SquareGeometry* geometry = entry(squareGeometry, n - 1)) {
        fill(geometry->square, colour_);
        outline(geometry->square, black);
    }
    colour_ = cart_.playing ? black : white;
}

void CartPainter::DrawHotKey(int n)
{
    bold_ = true;
    textSize_ = double(cart_.hotkeyTextSize);
    if (const SquareGeometry* geometry = entry(squareGeometry, n - 1))
        drawCentred(geometry->hotkeyCentre, geometry->hotkeyBaseline, cart_.hotkey);
}

void CartPainter::DrawDuration(int n)
{
    QString midi;
    if (app().preferences().prefsMIDI) {
        // Channel 3 and note 1060 print as 4, two spaces and 60. A negative channel or a note
        // below 1000 adds nothing.
        if (cart_.MidiNoteChannel >= 0)
            midi = QString::number(cart_.MidiNoteChannel + 1) + QStringLiteral("  ");
        if (cart_.MidiNote >= 1000)
            midi += QString::number(cart_.MidiNote - 1000);
    }
    // A time before the start has no clock text; it reads as the start.
    const QString remainingText = App::SecondsToTimeString(std::max<qint64>(cart_.remaining, 0));
    const QString elapsedText = App::SecondsToTimeString(std::max<qint64>(cart_.elapsed, 0));

    bold_ = false;
    colour_ = cart_.textColor;
    if (const DurationGeometry* d = entry(durationGeometry, n - 1)) {
        textSize_ = d->timeSize;
        drawText(10, d->timeBaseline, remainingText);
        if (cart_.playing)
            drawText(90, d->timeBaseline, elapsedText);
        textSize_ = d->smallSize;
        drawText(10, d->smallBaseline, QString::number(cart_.volume));
        drawCentred(width() / 2.0, d->smallBaseline, midi);
        if (cart_.looping) {
            g_.setPen(QPen(colour_, 0));
            g_.setBrush(Qt::NoBrush);
            // The one-pixel pen makes the circle a pixel larger than its rectangle, so the
            // rectangle is the diameter less one.
            g_.drawEllipse(QRect(d->circleLeft1, d->circleTop, d->circle - 1, d->circle - 1));
            g_.drawEllipse(QRect(d->circleLeft2, d->circleTop, d->circle - 1, d->circle - 1));
        }
    }
    colour_ = black;
}

void CartPainter::DrawVolumeSlider(double travel, int trackTop, int trackWidth, int knobTop, int knobBottom)
{
    if (cart_.cartMode != 1 || cart_.isPlayList)
        return;
    fill(QRect(9, trackTop, trackWidth, 4), QColor(90, 90, 90));
    // Volume 51 at travel 155 gives 31; 255 gives the full 155, and larger values stay there.
    const int k = truncatedWithin(double(cart_.volume) * travel / 255.0, travel);
    fill(QRect(k + 10, knobTop, 12, 12), QColor(10, 10, 10));
    line(k + 14, knobTop, k + 14, knobBottom, white);
    line(k + 17, knobTop, k + 17, knobBottom, white);
    const QColor grip(155, 155, 155);
    line(k + 15, knobTop, k + 15, knobBottom, grip);
    line(k + 16, knobTop, k + 16, knobBottom, grip);
    colour_ = grip;
}

void CartPainter::DrawProgress(double travel, int barTop, int barWidth, int fillTop)
{
    if (cart_.cartMode != 2)
        return;
    fill(QRect(9, barTop, barWidth, 16), black);
    colour_ = black;
    // An unloaded cart still shows the empty bar. This test also has to stand before m is
    // dereferenced.
    if (cart_.file.isEmpty() || !cart_.hasPlayer())
        return;
    const SoundPlayer& m = *cart_.m;
    int f = 0;
    // A player that reports no length has no played fraction to show.
    if (!m.IsDone() && cart_.playing && m.Duration() > 0)
        f = truncatedWithin(m.time() * travel / m.TimeScale() / m.Duration(), travel);
    if (f > 0)
        fill(QRect(10, fillTop, f, 12), green);
    colour_ = green;
}

void CartPainter::DrawCartTriangle(int)
{
    if (!unscaled()) {
        drawTriangle(g_, cart_.fx);
        return;
    }
    // Moving the shape to the origin lets one cached image fit wherever the corner lies. The
    // aligned corner is whole, so any fraction stays in the moved shape.
    const QPoint corner = cart_.fx.boundingRect().toAlignedRect().topLeft();
    g_.drawImage(corner, stampOf(cart_.fx.translated(-corner)));
}

void CartPainter::DrawQueueNumber(int n)
{
    // Zero or less draws no number. The face is the one earlier steps left: Marks on a playlist,
    // Title on a normal cart.
    if (cart_.queueNumber <= 0)
        return;
    colour_ = QColor(50, 50, 250);
    bold_ = true;
    if (const Placement* place = entry(queueNumberPlace, n - 1)) {
        textSize_ = place->size;
        drawCentred(place->x, place->y, QString::number(cart_.queueNumber));
    }
}

void CartPainter::DrawNumTimesPlayed(int)
{
    if (!app().preferences().prefsTrackTimesPlayed || cart_.numTimesPlayed < 1)
        return;
    face_ = CartFonts::Face::Marks;
    bold_ = false;
    colour_ = cart_.textColor;
    if (const Placement* place = entry(playCountPlace, cart_.cartSize)) {
        textSize_ = place->size;
        drawText(place->x, place->y, QString::number(cart_.numTimesPlayed));
    }
    colour_ = black;
}

QColor CartPainter::FileNotFoundColor(const QColor& buttonColor)
{
    // (200, 30, 0) becomes (150, 0, 0).
    return QColor(std::max(buttonColor.red() - 50, 0), std::max(buttonColor.green() - 50, 0),
                  std::max(buttonColor.blue() - 50, 0));
}

void CartPainter::DrawIfFileCouldNotLoad(int)
{
    if (!cart_.FileNotFound())
        return;
    face_ = CartFonts::Face::Marks;
    bold_ = false;
    textSize_ = double(cart_.titleFontSize) * 2;
    colour_ = FileNotFoundColor(cart_.buttonColor);
    if (const Placement* place = entry(fileNotFoundPlace, cart_.cartSize))
        drawFitted(place->x, place->y, QStringLiteral("FILE NOT FOUND"), double(cart_.titleFontSize) * place->size);
    colour_ = black;
}

QColor CartPainter::PlayedMarkColor(const QColor& buttonColor)
{
    // Hue and saturation wrap instead of stopping at 1: a saturation of 0.9 becomes 0.2. The grey
    // (200, 200, 200) turns into (152, 200, 140); black stays black because its value is 0.
    Hsv hsv = toHsv(buttonColor);
    hsv.h += 0.3;
    while (hsv.h > 1)
        hsv.h -= 1;
    while (hsv.h < 0)
        hsv.h += 1;
    hsv.s += 0.3;
    while (hsv.s > 1)
        hsv.s -= 1;
    return fromHsv(hsv);
}

void CartPainter::DrawIfAlreadyPlayed(int)
{
    if (!app().preferences().prefsMarkPlayedCarts || cart_.dontMarkAsPlayed || !cart_.playedMarkShown)
        return;
    face_ = CartFonts::Face::Marks;
    textSize_ = double(cart_.titleFontSize) * 2;
    bold_ = false;
    colour_ = PlayedMarkColor(cart_.buttonColor);
    if (const Placement* place = entry(playedPlace, cart_.cartSize))
        drawFitted(place->x, place->y, QStringLiteral("PLAYED"), double(cart_.titleFontSize) * place->size);
    colour_ = black;
}

void CartPainter::PaintPlaylist(int n)
{
    DrawCartDetails(n);
    // A plain outline stands here in place of DrawCartFrame, so highlight has no effect on a
    // playlist's frame.
    outline(QRect(0, 0, width(), height()), black);
    const PlaylistGeometry* geometry = entry(playlistGeometry, cart_.cartSize);
    face_ = CartFonts::Face::Marks;
    bold_ = false;
    if (geometry)
        textSize_ = geometry->textSize;
    QString shown = cart_.title;
    // Measured with the face and size just set. The loop relies on ShortenStringByOne returning a
    // shorter string each time; an empty title ends it at once.
    while (!shown.isEmpty() && textWidth(shown) > playlistTitleLimit)
        shown = CartClass::ShortenStringByOne(shown);
    colour_ = black;
    if (const double* baseline = entry(titleBaseline, cart_.cartSize))
        drawText(10, *baseline, shown);
    colour_ = black;

    PlaylistFaceState state;
    if (playlistReader)
        state = playlistReader(cart_);
    drawText(10, playlistNextBaseline, QStringLiteral("Next: ") + state.nextTitle);

    const SquareGeometry* square = entry(squareGeometry, n - 1);
    const bool running = state.playing && !state.paused;
    if (square) {
        // Square at every size, where the normal face's is shorter at size 0.
        const QRect status(square->square.topLeft(), QSize(square->square.width(), square->square.width()));
        fill(status, running ? green : black);
        outline(status, black);
    }
    colour_ = running ? black : white;
    // Bold is set before the loop below measures, because the measured and the drawn hot key have
    // to use the same font.
    bold_ = true;
    if (!geometry || !square)
        return;
    if (geometry->hotkeyStartSize > 0)
        textSize_ = geometry->hotkeyStartSize;
    // From a start of 14 the size falls no lower than 6, where the loop ends even if the key is
    // still too wide.
    while (textWidth(cart_.hotkey) > geometry->hotkeyWidest && textSize_ > smallestHotkeySize)
        textSize_ -= 1;
    drawCentred(square->hotkeyCentre, square->hotkeyBaseline, cart_.hotkey);
}

void CartPainter::DrawSelectionFrame()
{
    // One less in each direction keeps the frame's right column and bottom row visible; at the
    // left and top the yellow covers it.
    outlineInside(QRect(0, 0, width() - 1, height() - 1), 2, QColor(255, 255, 0));
}

void CartPainter::fill(const QRect& area, const QColor& colour)
{
    if (area.width() > 0 && area.height() > 0)
        g_.fillRect(area, colour);
}

void CartPainter::outline(const QRect& area, const QColor& colour)
{
    outlineInside(area, 1, colour);
}

void CartPainter::outlineInside(const QRect& area, int penSize, const QColor& colour)
{
    const int band = std::min({penSize, area.width(), area.height()});
    if (band <= 0)
        return;
    fill(QRect(area.left(), area.top(), area.width(), band), colour);
    fill(QRect(area.left(), area.bottom() - band + 1, area.width(), band), colour);
    fill(QRect(area.left(), area.top(), band, area.height()), colour);
    fill(QRect(area.right() - band + 1, area.top(), band, area.height()), colour);
}

void CartPainter::line(int x1, int y1, int x2, int y2, const QColor& colour)
{
    // Unscaled, an upright or level hairline covers exactly the pixels from
    // one end to the other: filling them spares the line stroker, the
    // dearest part of a cart's face.
    if ((x1 == x2 || y1 == y2) && unscaled()) {
        // A QRect built from two corner points includes both. Min and max are needed because
        // ShadeButton passes some lines from bottom to top or right to left.
        g_.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), colour);
        return;
    }
    g_.setPen(QPen(colour, 0));
    g_.drawLine(x1, y1, x2, y2);
}

bool CartPainter::unscaled() const
{
    // A widget is painted shifted by its place in the window: whole pixels.
    const QTransform t = g_.deviceTransform();
    // Qt numbers transform types by complexity, so this admits no transform or a pure shift, and
    // the shift must be whole.
    return t.type() <= QTransform::TxTranslate && t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy());
}

void CartPainter::applyFont()
{
    g_.setFont(CartFonts::make(face_, textSize_, bold_, *g_.device()));
}

double CartPainter::textWidth(const QString& text)
{
    applyFont();
    return QFontMetricsF(g_.font(), g_.device()).horizontalAdvance(text);
}

void CartPainter::drawText(double x, double baseline, const QString& text)
{
    if (text.isEmpty())
        return;
    applyFont();
    g_.setPen(QPen(colour_, 0));
    ShapedText::of(text, g_.font(), *g_.device()).draw(g_, QPointF(x, baseline));
}

void CartPainter::drawFitted(double x, double baseline, const QString& text, double designedSize)
{
    // At the designed size a mark in a wide face would run past the frame.
    const double room = width() - 1 - x;
    textSize_ = CartFonts::fittingSize(face_, designedSize, bold_, text, room, *g_.device());
    drawText(x, baseline, text);
}

void CartPainter::drawCentred(double centre, double baseline, const QString& text)
{
    drawText(centre - textWidth(text) / 2.0, baseline, text);
}

int CartPainter::width() const
{
    return cart_.width();
}

int CartPainter::height() const
{
    return cart_.height();
}
