/*
 * Paints carts into images and compares single pixels, or counts of pixels of one colour, with
 * expected values. A test writes the cart's fields and the application's preferences, paints
 * through renderFace or Event_Paint, and reads the image or the times that painting left in the
 * cart. Some checks skip the painting and ask CartPainter's colour functions or FileNotFound
 * directly. The coordinates hold for the cart size in use, so a change to the layout of the face
 * moves the probes too. Text is checked by counting pixels in an area, since smoothed glyph edges
 * rarely give exact colours.
 */
#include "cart/cartproperties.h"
#include "cart/carttestsupport.h"

namespace {

const QColor black(0, 0, 0);
// Also the expected background of a cart without a player when colouring by state is on, whatever
// its button colour is.
const QColor grey(200, 200, 200);

class CartFaceTest : public CartTest {
protected:
    // Paints the whole face anew on each call, so a field changed between two calls takes effect.
    // clockSecond sets the flash phase: an odd second shows red, an even one the normal
    // background.
    QColor at(int x, int y, int clockSecond = 0) const { return renderFace(*cart, clockSecond).pixelColor(x, y); }
};

// A spot of the face that only the background fills.
constexpr int openX = 150, openY = 10;

// The rows fix an order of precedence for the background: flashing red beats green for playing
// carts, which beats the colour by state, which beats the button's own colour. Within the colours
// by state, played beats playing, so a played cart that runs again stays blue unless the green
// preference is on.
TEST_F(CartFaceTest, BackgroundFollowsTheColourSettingsAndTheCartsState)
{
    // byState, green and flash become preferences, while playing, played and remaining are written
    // into the cart. The second matters just for the flash rows.
    const struct {
        const char* name;
        bool loaded, playing, played, byState, green, flash;
        qint64 remaining;
        int second;
        QColor expected;
    } cases[] = {
        {"own colour", true, false, false, false, false, false, 60, 1, QColor(30, 100, 200)},
        {"own colour while playing", true, true, false, false, false, false, 60, 1, QColor(30, 100, 200)},
        {"by state: no player", false, false, false, true, false, false, 60, 1, grey},
        {"by state: loaded", true, false, false, true, false, false, 60, 1, QColor(255, 255, 0)},
        {"by state: playing", true, true, false, true, false, false, 60, 1, QColor(0, 195, 0)},
        {"by state: played", true, false, true, true, false, false, 60, 1, QColor(0, 0, 255)},
        {"by state: played, playing again", true, true, true, true, false, false, 60, 1, QColor(0, 0, 255)},
        {"green while playing wins over played", true, true, true, true, true, false, 60, 1, QColor(0, 195, 0)},
        {"green is for playing carts only", true, false, false, false, true, false, 60, 1, QColor(30, 100, 200)},
        {"near the end, odd second", true, true, false, false, false, true, 11, 1, QColor(255, 0, 0)},
        {"near the end, even second", true, true, false, false, false, true, 11, 2, QColor(30, 100, 200)},
        {"one second too early", true, true, false, false, false, true, 12, 1, QColor(30, 100, 200)},
        {"red wins over green", true, true, false, true, true, true, 3, 59, QColor(255, 0, 0)},
        {"an idle cart never flashes", true, false, false, false, false, true, 0, 1, QColor(30, 100, 200)},
    };
    // With 10 set here, a cart with 11 seconds left still flashes and one with 12 does not, so the
    // limit lies one second above the setting.
    app().setPreference(&Preferences::prefsFlashTime, 10);
    for (const auto& c : cases) {
        // Takes away the player that an earlier row loaded; without this the row with loaded false
        // would be painted as a loaded cart.
        cart->ClearCart();
        cart->buttonColor = QColor(30, 100, 200);
        if (c.loaded)
            load(60.0);
        // The state is written after ClearCart and load, so the row's values stand whatever those
        // two calls do to these fields.
        cart->playing = c.playing;
        cart->playedMarkShown = c.played;
        // The face is painted with this value and not with one worked out from the 60 second
        // player; otherwise the rows near the end would never turn red.
        cart->remaining = c.remaining;
        app().setPreference(&Preferences::prefsCartColorByState, c.byState);
        app().setPreference(&Preferences::prefsTurnCartGreen, c.green);
        app().setPreference(&Preferences::prefsFlashCartNearEnd, c.flash);
        EXPECT_EQ(at(openX, openY, c.second), c.expected) << c.name;
    }
}

TEST_F(CartFaceTest, APausedCartNearItsEndFlashesLikeAPlayingOne)
{
    // Goes through Play and PausePlaying instead of writing the playing field, so the flash rule
    // is checked against the state that a real pause leaves behind.
    load(60.0);
    cart->Play();
    cart->PausePlaying();
    // 5 seconds are left, well within the setting of 10, and second 7 is odd, so the red phase is
    // due.
    cart->remaining = 5;
    app().setPreference(&Preferences::prefsFlashTime, 10);
    app().setPreference(&Preferences::prefsFlashCartNearEnd, true);
    EXPECT_EQ(at(openX, openY, 7), QColor(255, 0, 0));
}

// The light shade is the button colour plus 27 per component, capped at 255, and the dark shade is
// the colour minus 71, stopped at 0. For the component 100 that gives 127 and 29; 255 stays 255 in
// the light shade and 0 stays 0 in the dark one.
TEST_F(CartFaceTest, ShadingComesFromTheButtonColourInEveryState)
{
    const struct {
        const char* name;
        QColor button;
        bool playingByState;
        QColor light, dark;
    } cases[] = {
        {"grey", grey, false, QColor(227, 227, 227), QColor(129, 129, 129)},
        {"full and empty components", QColor(255, 0, 100), false, QColor(255, 27, 127), QColor(184, 0, 29)},
        {"a green background keeps the button's shades", grey, true, QColor(227, 227, 227), QColor(129, 129, 129)},
    };
    load(60.0);
    for (const auto& c : cases) {
        cart->buttonColor = c.button;
        // Together with the preference on the next line this turns the background green, while the
        // shades must still come from the grey button colour.
        cart->playing = c.playingByState;
        app().setPreference(&Preferences::prefsCartColorByState, c.playingByState);
        const QImage face = renderFace(*cart);
        // At this size the face is 190 wide and 45 high, so W - 2 is column 188 and H - 2 is row
        // 43.
        EXPECT_EQ(face.pixelColor(100, 2), c.light) << c.name << ": top line on row 2";
        EXPECT_EQ(face.pixelColor(188, 20), c.dark) << c.name << ": right line on column W - 2";
        EXPECT_EQ(face.pixelColor(100, 43), c.dark) << c.name << ": bottom line on row H - 2";
        EXPECT_EQ(face.pixelColor(0, 20), black) << c.name << ": the outline covers column 0";
        // Row 1 lies between the outline and the light line, so it must match the open background
        // spot. This catches a shade line drawn one row too high.
        EXPECT_EQ(face.pixelColor(100, 1), face.pixelColor(openX, openY)) << c.name << ": row 1 is background";
    }
}

// From the edge inwards the frame runs black, red, black, with bands of equal width. For size 1
// the band is 6: rows 0 to 5 are black, 6 to 11 red, 12 to 17 black, and row 18 belongs to the
// face again.
TEST_F(CartFaceTest, HighlightShowsBlackRedBlackBandsByCartSize)
{
    const struct {
        qint64 size;
        int band; // each band is a third of the widest pen
    } cases[] = {{0, 4}, {1, 6}, {2, 8}};
    load(60.0);
    cart->highlight = true;
    for (const auto& c : cases) {
        cart->SetCartSize(c.size);
        const QImage face = renderFace(*cart);
        // The width grows with the cart size, so the probe column is taken from the image. The
        // first and last row of each band are read, which catches an error of a single pixel.
        const int x = face.width() / 2;
        EXPECT_EQ(face.pixelColor(x, 0), black) << c.size;
        EXPECT_EQ(face.pixelColor(x, c.band - 1), black) << c.size;
        EXPECT_EQ(face.pixelColor(x, c.band), QColor(255, 0, 0)) << c.size;
        EXPECT_EQ(face.pixelColor(x, 2 * c.band - 1), QColor(255, 0, 0)) << c.size;
        EXPECT_EQ(face.pixelColor(x, 2 * c.band), black) << c.size;
        EXPECT_EQ(face.pixelColor(x, 3 * c.band - 1), black) << c.size;
        EXPECT_NE(face.pixelColor(x, 3 * c.band), black) << c.size;
        EXPECT_EQ(face.pixelColor(c.band, face.height() / 2), QColor(255, 0, 0)) << c.size << ": left side";
    }
}

// The yellow frame is two pixels wide and lies over the highlight. It covers columns 0, 1, 187 and
// 188 but leaves column 189 and row 44 alone, so the black under it shows there.
TEST_F(CartFaceTest, SelectionFrameIsDrawnLastOneColumnAndRowShort)
{
    load(60.0);
    // The highlight is switched on as well so that the pixels next to and under the yellow are
    // known to be black. This shows both the extent of the yellow and that it is painted later.
    cart->highlight = true;
    cart->queued = true;
    const QImage face = renderFace(*cart);
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(face.pixelColor(0, 0), yellow);
    EXPECT_EQ(face.pixelColor(1, 20), yellow);
    EXPECT_EQ(face.pixelColor(187, 20), yellow);
    EXPECT_EQ(face.pixelColor(188, 20), yellow);
    EXPECT_EQ(face.pixelColor(189, 20), black) << "the last column keeps the frame under it";
    EXPECT_EQ(face.pixelColor(100, 43), yellow);
    EXPECT_EQ(face.pixelColor(100, 44), black);
    EXPECT_EQ(face.pixelColor(100, 2), black) << "inside the yellow lies the highlight";
}

TEST_F(CartFaceTest, DisabledCartsAreCrossedEvenWhenEmpty)
{
    cart->disabled = true;
    // The diagonals of the 190 by 45 face cross near (95, 22), the middle of this square, so black
    // pixels here can come from the cross alone. Nothing is loaded, so no title gets in the way.
    const QRect onDiagonal(93, 20, 5, 5);
    EXPECT_GT(pixelsOf(renderFace(*cart), onDiagonal, black), 0);
    cart->disabled = false;
    EXPECT_EQ(pixelsOf(renderFace(*cart), onDiagonal, black), 0);
}

// The triangle sits in the bottom right corner. In column 180 row 42 is inside and row 36 is not,
// which tells a triangle from a filled rectangle.
TEST_F(CartFaceTest, CornerTriangleIsDarkGrey)
{
    EXPECT_EQ(at(187, 42), QColor(38, 38, 38));
    EXPECT_EQ(at(185, 40), QColor(38, 38, 38));
    EXPECT_EQ(at(180, 42), QColor(38, 38, 38));
    EXPECT_NE(at(180, 36), QColor(38, 38, 38)) << "above the hypotenuse";
}

// Playing beats a pending replay for the colour of the square. The hot key is white on the black
// and the blue square and black on the bright green one, so it stays readable.
TEST_F(CartFaceTest, ActivitySquareShowsReplayAndPlayWithAContrastingHotKey)
{
    const struct {
        const char* name;
        bool playing;
        double replay;
        QColor square;
        bool lightHotKey;
    } cases[] = {
        {"idle", false, 0.0, black, true},
        {"replay pending", false, 9000.0, QColor(40, 40, 220), true},
        {"playing", true, 0.0, QColor(0, 255, 0), false},
        {"playing with a replay pending", true, 9000.0, QColor(0, 255, 0), false},
    };
    load(60.0);
    cart->hotkey = QStringLiteral("W");
    // The size of the hot key text is worked out here and not while painting, so this has to
    // follow the change of the hot key.
    cart->SetDrawingInformation();
    for (const auto& c : cases) {
        cart->playing = c.playing;
        cart->nextRepeatPlayTime = c.replay;
        const QImage face = renderFace(*cart);
        EXPECT_EQ(face.pixelColor(166, 4), c.square) << c.name;
        EXPECT_EQ(face.pixelColor(165, 10), black) << c.name << ": outline";
        // Leaves out the outline of the square, which is black and would otherwise count as part
        // of a black hot key.
        const QRect inside(167, 5, 16, 14);
        EXPECT_EQ(pixelsOf(face, inside, QColor(255, 255, 255)) > 0, c.lightHotKey) << c.name;
        if (!c.lightHotKey) {
            EXPECT_GT(pixelsOf(face, inside, black), 0) << c.name;
        }
    }
}

// The knob travels from column 10 to a right end that depends on the size, and the offset is
// volume times travel divided by 255, with the fraction dropped. For size 0 the travel is 155, so
// volume 128 gives 77.8, cut to 77, and the knob starts at 87. For size 1 it is 205, giving 102
// and column 112.
TEST_F(CartFaceTest, VolumeKnobMovesAlongTheTrackBySize)
{
    const struct {
        qint64 size;
        qint64 volume;
        int knobLeft;
        int probeRow;
    } cases[] = {
        {0, 0, 10, 25},    {0, 128, 87, 25}, {0, 255, 165, 25}, {1, 0, 10, 33},    {1, 128, 112, 33},
        {1, 255, 215, 33}, {2, 0, 10, 37},   {2, 128, 153, 37}, {2, 255, 295, 37},
    };
    load(60.0);
    for (const auto& c : cases) {
        cart->SetCartSize(c.size);
        cart->volume = c.volume;
        const QImage face = renderFace(*cart);
        const int k = c.knobLeft;
        const int y = c.probeRow;
        // The column before the knob must differ from the edge colour, which proves that k is
        // really the first column. The other probes run across its profile: dark edge, white, two
        // grey columns, white, and the dark edge at k + 11.
        EXPECT_NE(face.pixelColor(k - 1, y), QColor(10, 10, 10)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k, y), QColor(10, 10, 10)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k + 4, y), QColor(255, 255, 255)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k + 5, y), QColor(155, 155, 155)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k + 6, y), QColor(155, 155, 155)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k + 7, y), QColor(255, 255, 255)) << c.size << "/" << c.volume;
        EXPECT_EQ(face.pixelColor(k + 11, y), QColor(10, 10, 10)) << c.size << "/" << c.volume;
    }
}

// The fill is the player's position over its length: 30 of 120 seconds is a quarter of the bar, 41
// columns from 10 to 50. Column 51 is therefore black again.
TEST_F(CartFaceTest, ProgressBarFillsThePlayedFractionWhilePlaying)
{
    load(120.0);
    cart->cartMode = 2;
    cart->m->setTime(30.0);
    cart->playing = true;
    QImage face = renderFace(*cart);
    const QColor green(0, 255, 0);
    EXPECT_EQ(face.pixelColor(10, 30), green);
    EXPECT_EQ(face.pixelColor(50, 41), green) << "fill (10, 30, 41, 12)";
    EXPECT_EQ(face.pixelColor(51, 35), black);
    EXPECT_EQ(face.pixelColor(10, 29), black);
    EXPECT_EQ(face.pixelColor(9, 35), black) << "the bar's first column";
    EXPECT_EQ(face.pixelColor(175, 43), black) << "the bar's last pixel";
    // The knob's edge colour is searched for in the rows where the volume slider would be; finding
    // none shows that the bar replaces the slider.
    EXPECT_EQ(pixelsOf(face, QRect(9, 24, 170, 4), QColor(10, 10, 10)), 0) << "no slider in progress mode";

    cart->playing = false;
    face = renderFace(*cart);
    EXPECT_EQ(face.pixelColor(20, 35), black) << "a stopped cart shows the empty bar";

    cart->playing = true;
    // playing is still true here, so the finished player alone must empty the bar.
    cart->m->isDone = true;
    EXPECT_EQ(renderFace(*cart).pixelColor(20, 35), black) << "a finished player shows the empty bar";
}

// Hue and saturation each move on by 0.3 of their range and wrap past 1, while the value stays.
// Grey 200 has saturation 0, which becomes 0.3, so its smallest component is 200 * 0.7 = 140, and
// hue 0 becomes 108 degrees, a green. Full saturation 1 wraps to 0.3.
TEST_F(CartFaceTest, PlayedMarkColourTurnsTheHueAndSaturation)
{
    const struct {
        QColor button, expected;
    } cases[] = {
        {grey, QColor(152, 200, 140)},
        {QColor(255, 0, 0), QColor(194, 255, 178)},
        {QColor(0, 0, 255), QColor(255, 178, 194)},
        {QColor(250, 50, 50), QColor(230, 250, 225)}, // saturation 0.8 wraps to 0.1
    };
    for (const auto& c : cases)
        EXPECT_EQ(CartPainter::PlayedMarkColor(c.button), c.expected) << c.button.name().toStdString();
}

TEST_F(CartFaceTest, PlayedMarkShowsUnderTheTitleInTheButtonsOwnColours)
{
    // Derived from the grey button and not from the blue background, so finding it on a played
    // cart proves which colour the mark is based on.
    const QColor mark(152, 200, 140);
    const QRect markArea(35, 5, 120, 30);
    load(60.0);
    app().setPreference(&Preferences::prefsMarkPlayedCarts, true);
    app().setPreference(&Preferences::prefsCartColorByState, true);
    cart->playedMarkShown = true;
    // More than 20 exact pixels are asked for, so that a few chance matches at smoothed edges do
    // not pass as a mark.
    EXPECT_GT(pixelsOf(renderFace(*cart), markArea, mark), 20) << "on the blue of a played cart";
    cart->dontMarkAsPlayed = true;
    EXPECT_EQ(pixelsOf(renderFace(*cart), markArea, mark), 0);
    cart->dontMarkAsPlayed = false;
    cart->playedMarkShown = false;
    // alreadyPlayed is a flag of its own: setting it without playedMarkShown must not bring the
    // mark back.
    cart->alreadyPlayed = true;
    EXPECT_EQ(pixelsOf(renderFace(*cart), markArea, mark), 0) << "only the shown played flag counts";
}

// The mark's colour is the button colour minus 50 per component, stopped at 0: (30, 200, 60)
// becomes (0, 150, 10). The cart table then separates a file that is not there from one that
// exists but cannot be read as sound; just the first is marked, and a recorded path counts as
// missing only after the loader has tried it.
TEST_F(CartFaceTest, FileNotFoundMarksACartWhoseSoundFileIsNotThere)
{
    const struct {
        QColor button, expected;
    } colours[] = {{grey, QColor(150, 150, 150)}, {QColor(30, 200, 60), QColor(0, 150, 10)}, {QColor(40, 20, 10), black}};
    for (const auto& c : colours)
        EXPECT_EQ(CartPainter::FileNotFoundColor(c.button), c.expected) << c.button.name().toStdString();

    const QColor mark(150, 150, 150);
    const QRect markArea(5, 12, 180, 22);
    const QString notSound = writeFile(home() + QStringLiteral("/notes.txt"), "not a sound");
    const QString missing = home() + QStringLiteral("/gone.wav");
    const struct {
        const char* name;
        const char* title;
        QString file;
        bool loaded; // the rack's loader has opened the file
        bool marked;
    } cases[] = {
        {"a title whose file reference did not resolve", "Gone", QString(), false, true},
        {"a recorded file that is not there", "Gone", missing, true, true},
        {"a recorded file the loader has not reached", "Gone", missing, false, false},
        {"a file that is there but holds no sound", "Notes", notSound, true, false},
        {"a sound file", "Take", sound(QStringLiteral("take.wav"), 2.0), true, false},
        {"an empty cart", "", QString(), false, false},
    };
    for (const auto& c : cases) {
        // A fresh cart for each row, so a missing file noted for one row cannot carry over to the
        // next.
        std::unique_ptr<CartClass> face = makeCart(8);
        face->title = QString::fromLatin1(c.title);
        // Writing the field records the path without opening anything. This is the state of a cart
        // the loader has not reached; the loaded rows go on to SetFileNoTitleChange.
        face->file = c.file;
        if (c.loaded)
            face->SetFileNoTitleChange(c.file);
        face->SetDrawingInformation();
        EXPECT_EQ(face->FileNotFound(), c.marked) << c.name;
        // The painted mark must agree with FileNotFound, so a difference between the query and the
        // painter fails as well.
        EXPECT_EQ(pixelsOf(renderFace(*face), markArea, mark) > 20, c.marked) << c.name;
    }
}

TEST_F(CartFaceTest, AMissingFileStaysMarkedWhenItsCartMovesToAnotherSlot)
{
    std::unique_ptr<CartClass> moved = makeCart(8);
    cart->title = QStringLiteral("Gone");
    // Lets the loader find out that the file is missing. The finding then has to travel with the
    // exchange, and the slot left behind must lose it.
    cart->SetFileNoTitleChange(home() + QStringLiteral("/gone.wav"));
    ASSERT_TRUE(cart->FileNotFound());
    CartProperties::ExchangeMoving(*cart, *moved);
    EXPECT_TRUE(moved->FileNotFound());
    EXPECT_FALSE(cart->FileNotFound());
}

// The bounding box of the pixels of one colour.
QRect boundsOf(const QImage& image, const QColor& colour)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel. The result
    // therefore stays null when the colour does not occur, which callers test with isNull. The
    // match is exact, so smoothed edges of a glyph fall outside the box.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST_F(CartFaceTest, QueueNumberIsCentredBlueOnLoadedCartsOnly)
{
    const QColor blue(50, 50, 250);
    load(60.0);
    cart->queueNumber = 3;
    const QRect digit = boundsOf(renderFace(*cart), blue);
    ASSERT_FALSE(digit.isNull());
    // 82.5 is the middle of columns 0 to 165, the part of the face left of the activity square.
    // The + 1 counts the full width of the last pixel: a digit from 72 to 92 has its centre at
    // 82.5.
    EXPECT_NEAR((digit.left() + digit.right() + 1) / 2.0, 82.5, 2.5);
    EXPECT_LE(digit.bottom(), 35) << "on the baseline";
    EXPECT_GE(digit.bottom(), 32);
    EXPECT_GE(digit.height(), 20) << "text size 36";

    cart->queueNumber = 0;
    EXPECT_TRUE(boundsOf(renderFace(*cart), blue).isNull());
    cart->ClearCart();
    // Set after ClearCart, so a number is surely there and its absence from the face is due to the
    // cart being empty.
    cart->queueNumber = 2;
    EXPECT_TRUE(boundsOf(renderFace(*cart), blue).isNull()) << "an empty cart shows no queue number";
}

// Pixels of the area tinted by red text on the grey face.
int reddish(const QImage& image, const QRect& area)
{
    // Counts pixels whose red exceeds green by 60 or more. Grey 200 gives 0 and the full text
    // colour (200, 0, 0) gives 200, so a smoothed pixel counts once the text covers about 30
    // percent of it.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).red() - image.pixelColor(x, y).green() >= 60 ? 1 : 0;
    return count;
}

// The count needs both the tracking preference and at least one play; each is taken away in turn
// and the area must then hold no red.
TEST_F(CartFaceTest, PlayCountShowsInTheTextColourWhenTracked)
{
    const QRect countArea(148, 33, 20, 11);
    load(60.0);
    cart->textColor = QColor(200, 0, 0);
    cart->numTimesPlayed = 1;
    EXPECT_EQ(reddish(renderFace(*cart), countArea), 0) << "not tracked";
    app().setPreference(&Preferences::prefsTrackTimesPlayed, true);
    EXPECT_GT(reddish(renderFace(*cart), countArea), 3);
    cart->numTimesPlayed = 0;
    EXPECT_EQ(reddish(renderFace(*cart), countArea), 0) << "not played yet";
}

TEST_F(CartFaceTest, ACartWithoutTitleOrPlayerPaintsTheEmptyFace)
{
    load(60.0);
    // The probe lies inside the activity square, which the empty face does not have. Grey there
    // therefore means that the empty face was painted.
    EXPECT_EQ(at(166, 4), black) << "a loaded cart has its activity square";
    cart->title.clear();
    EXPECT_EQ(at(166, 4), grey) << "no title: empty face";
    cart->title = QStringLiteral("Take");
    // The title is back by now, so the lost player alone must lead to the empty face.
    cart->m.reset();
    EXPECT_EQ(at(166, 4), grey) << "no player: empty face";
}

// Event_Paint writes duration, elapsed and remaining into the cart from its player before they are
// read here. A stopped cart reports 0 and 120 although the player stands at 30, unless
// prefsZeroPlayedDuration keeps the position and gives 30 and 90.
TEST_F(CartFaceTest, PaintTakesTheTimesFromThePlayer)
{
    const struct {
        const char* name;
        bool playing, zeroPlayed;
        qint64 elapsed, remaining;
    } cases[] = {
        {"stopped shows the whole length", false, false, 0, 120},
        {"stopped, kept at what is left", false, true, 30, 90},
        {"playing", true, false, 30, 90},
    };
    load(120.0);
    for (const auto& c : cases) {
        cart->m->setTime(30.0);
        cart->playing = c.playing;
        app().setPreference(&Preferences::prefsZeroPlayedDuration, c.zeroPlayed);
        QImage image(cart->size(), QImage::Format_RGB32);
        // Declared after the image, so it is destroyed first; a QPainter must not outlive the
        // device it paints on.
        QPainter g(&image);
        cart->Event_Paint(g, 0);
        EXPECT_EQ(cart->duration, 120) << c.name;
        EXPECT_EQ(cart->elapsed, c.elapsed) << c.name;
        EXPECT_EQ(cart->remaining, c.remaining) << c.name;
    }
}

// The length is 10 - 1.5 - 3.5 = 5 seconds, as the end offset counts back from the end of the
// file. At position 3.5 this gives 3.5 - 1.5 = 2 elapsed and 3 left. Position 10 lies behind the
// out point at 6.5 and is held at 5 and 0.
TEST_F(CartFaceTest, TheTimesCountThePartBetweenTheInAndTheOutPoint)
{
    const struct {
        const char* name;
        bool playing, zeroPlayed;
        double position;
        qint64 elapsed, remaining;
    } cases[] = {
        {"idle", false, false, 0.0, 0, 5},
        {"at the in point", true, false, 1.5, 0, 5},
        {"two seconds in", true, false, 3.5, 2, 3},
        {"at the out point", true, false, 6.5, 5, 0},
        {"ended at the end of the file, kept at what is left", false, true, 10.0, 5, 0},
    };
    load(10.0);
    cart->startOffset = 1;
    // An offset is split into whole seconds and a fraction, and both parts have to be added: 1 and
    // 0.5 make the in point 1.5.
    cart->startOffsetFraction = 0.5;
    cart->endOffset = 3;
    cart->endOffsetFraction = 0.5;
    for (const auto& c : cases) {
        cart->m->setTime(c.position);
        cart->playing = c.playing;
        app().setPreference(&Preferences::prefsZeroPlayedDuration, c.zeroPlayed);
        QImage image(cart->size(), QImage::Format_RGB32);
        QPainter g(&image);
        cart->Event_Paint(g, 0);
        EXPECT_EQ(cart->duration, 5) << c.name;
        EXPECT_EQ(cart->elapsed, c.elapsed) << c.name;
        EXPECT_EQ(cart->remaining, c.remaining) << c.name;
    }
}

// Gives the painter a fixed playlist state for whichever cart it asks about, so no real playlist
// has to run.
PlaylistFaceState runningPlaylist(const CartClass&)
{
    return {true, false, QStringLiteral("Jingle")};
}

TEST_F(CartFaceTest, PlaylistCartShowsItsPlaylistAndNoHighlightOrMarks)
{
    cart->isPlayList = true;
    cart->title = QStringLiteral("Morning list");
    cart->highlight = true;
    cart->playedMarkShown = true;
    app().setPreference(&Preferences::prefsMarkPlayedCarts, true);
    QImage face = renderFace(*cart);
    EXPECT_EQ(face.pixelColor(166, 4), black) << "a stopped playlist";
    EXPECT_EQ(face.pixelColor(100, 6), grey) << "no highlight frame";
    EXPECT_EQ(pixelsOf(face, face.rect(), QColor(152, 200, 140)), 0) << "no PLAYED";

    // The reader belongs to CartPainter and not to the cart, so it would stay in place for later
    // tests. It is taken out right after the one painting that needs it.
    CartPainter::installPlaylistStateReader(&runningPlaylist);
    face = renderFace(*cart);
    CartPainter::installPlaylistStateReader(nullptr);
    EXPECT_EQ(face.pixelColor(166, 4), QColor(0, 255, 0)) << "a running playlist";
    EXPECT_EQ(face.pixelColor(166, 22), black) << "the playlist square is square";
}

} // namespace
