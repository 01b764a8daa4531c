/*
 * Measures the texts of the status strip, the clock, two buttons and a cart face in three sizes,
 * and checks that each stays inside its box. A loaded rack supplies the fonts and captions,
 * cartTexts lays out one cart for its current size, and expectFits compares each text with its
 * box. The metrics are all taken for one 96 dpi image, so the screen of the machine does not
 * decide the result.
 */
#include "app/app.h"
#include "cart/cartfonts.h"
#include "rack/eventcanvas.h"
#include "support/rackfixture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <vector>

namespace {

// A text of the designed layout: drawn at its place, it must stay inside
// its box, which runs to where the next element of the layout starts.
struct DesignedText {
    std::string name;
    QFont font;
    QString text;
    double x; // the left end, or the centre when `centred`
    double baseline;
    bool centred;
    double left, top, right, bottom; // the box
};

// A 96 dpi screen, the usual one on a Linux desktop.
QImage screen96()
{
    QImage image(10, 10, QImage::Format_RGB32);
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded to 3780. Nothing is
    // drawn on the image, so its 10 x 10 pixels do not matter.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

void expectFits(const DesignedText& t, const QPaintDevice& device)
{
    const QFontMetricsF metrics(t.font, &device);
    const double width = metrics.horizontalAdvance(t.text);
    // A centred text starts half its width before x: 40 pixels wide around 30, it runs from 10 to
    // 50.
    const double start = t.centred ? t.x - width / 2.0 : t.x;
    // The tight rectangle is relative to the start of the baseline, with its top above zero, so it
    // is moved to the text's place. Sideways the advance width is checked, but up and down only
    // the ink, since the font's full line height may be larger than the box.
    const QRectF ink = metrics.tightBoundingRect(t.text).translated(start, t.baseline);
    const std::string what = t.name + " \"" + t.text.toStdString() + "\" in " + QFontInfo(t.font).family().toStdString()
                             + " " + std::to_string(QFontInfo(t.font).pixelSize()) + " px";
    EXPECT_GE(start, t.left) << what;
    EXPECT_LE(start + width, t.right) << what << ": " << start + width << " past " << t.right;
    EXPECT_GE(ink.top(), t.top) << what;
    EXPECT_LE(ink.bottom(), t.bottom) << what;
}

class DesignedTextFitTest : public RackTest {
protected:
    QFont face(CartFonts::Face f, double size, bool bold = false) const
    {
        return CartFonts::make(f, size, bold, device);
    }

    // The texts of the face of `c` at its size, the widest each can be.
    std::vector<DesignedText> cartTexts(const CartClass& c)
    {
        struct Layout {
            double titleBaseline, squareLeft, squareTop, hotkeyCentre, hotkeyBaseline;
            double timeSize, timeBaseline, smallSize, smallBaseline, loopLeft;
            double countX, queueSize, queueCentre, queueBaseline;
            double notFoundX, notFoundBaseline, playedX, playedBaseline;
        };
        // One row for each cart size, picked by cartSize as the index; the values follow the order
        // of the fields above. A further size would need its own row.
        const Layout layouts[] = {
            {13, 165, 3, 175, 17, 10, 23, 9, 43, 150, 150, 36, 82.5, 35, 5, 33, 35, 33},
            {15, 204, 3, 216, 19, 12, 29, 10, 53, 180, 200, 48, 107.5, 45, 5, 45, 25, 45},
            {17, 282, 3, 297, 23, 14, 32, 12, 72, 250, 260, 64, 147.5, 65, 20, 57, 25, 64},
        };
        const Layout& l = layouts[c.cartSize];
        const double w = c.width(), h = c.height();
        // The width of the hot key square is told from its left edge: 165, 204 and 282 give right
        // edges of 185, 228 and 312. The hot key centres 175, 216 and 297 lie midway.
        const double squareRight = l.squareLeft + (l.squareLeft == 165 ? 20 : l.squareLeft == 204 ? 24 : 30);
        const QString time = QStringLiteral("00:00:00");
        const QString midi = QStringLiteral("16  127");
        // Where the centred MIDI text begins. It serves as the right limit of the volume, so the
        // two cannot overlap.
        const double midiLeft = w / 2.0
                                - QFontMetricsF(face(CartFonts::Face::Title, l.smallSize), &device).horizontalAdvance(midi)
                                      / 2.0;
        const double titleSize = double(c.titleFontSize);
        // Marks texts may be shrunk to the room between x and one pixel before the right edge, but
        // by no more than a tenth: a designed size of 20 must come out as at least 18.
        const auto fitted = [&](const QString& text, double designed, double x) {
            const double size = CartFonts::fittingSize(CartFonts::Face::Marks, designed, false, text, w - 1 - x, device);
            EXPECT_GE(size, designed * 0.9) << text.toStdString() << " at size " << c.cartSize;
            return face(CartFonts::Face::Marks, size);
        };
        // The marks scale with the title font: at a title size of 10, PLAYED is designed at 25, 35
        // or 45 for the three cart sizes.
        const double notFoundSize = titleSize * (c.cartSize == 0 ? 1.9 : 2.0);
        const double playedSize = titleSize * (c.cartSize == 0 ? 2.5 : c.cartSize == 1 ? 3.5 : 4.5);
        using F = CartFonts::Face;
        // Neighbours on a line share a border: remaining must end by 90, where elapsed starts, and
        // elapsed must end by loopLeft. The queue number and the two marks are held only to the
        // cart's own edges, one pixel in.
        return {
            {"title", face(F::Title, titleSize, c.boldText), c.drawingTitle, 10, l.titleBaseline, false, 1, 0,
             l.squareLeft, h},
            {"hot key", face(F::Title, double(c.hotkeyTextSize), true), c.hotkey, l.hotkeyCentre, l.hotkeyBaseline,
             true, l.squareLeft, l.squareTop, squareRight, h},
            {"remaining", face(F::Title, l.timeSize), time, 10, l.timeBaseline, false, 1, 0, 90, h},
            {"elapsed", face(F::Title, l.timeSize), time, 90, l.timeBaseline, false, 90, 0, l.loopLeft, h},
            {"volume", face(F::Title, l.smallSize), QStringLiteral("255"), 10, l.smallBaseline, false, 1, 0, midiLeft, h},
            {"MIDI", face(F::Title, l.smallSize), midi, w / 2.0, l.smallBaseline, true, 1, 0, l.countX, h},
            {"play count", face(F::Marks, l.smallSize), QStringLiteral("999"), l.countX, l.smallBaseline, false,
             l.countX, 0, w - 1, h},
            {"queue number", face(F::Title, l.queueSize, true), QStringLiteral("75"), l.queueCentre, l.queueBaseline,
             true, 1, 0, w - 1, h},
            {"FILE NOT FOUND", fitted(QStringLiteral("FILE NOT FOUND"), notFoundSize, l.notFoundX),
             QStringLiteral("FILE NOT FOUND"), l.notFoundX, l.notFoundBaseline, false, 1, 0, w - 1, h},
            {"PLAYED", fitted(QStringLiteral("PLAYED"), playedSize, l.playedX), QStringLiteral("PLAYED"), l.playedX,
             l.playedBaseline, false, 1, 0, w - 1, h},
        };
    }

    // Used both to choose font sizes and to measure the result, so the two agree on the
    // resolution.
    const QImage device = screen96();
};

TEST_F(DesignedTextFitTest, EveryDesignedTextOfTheStripAndOfACartFaceFitsItsBoxAt96Dpi)
{
    RackWindow* rack = openLoadedRack(0);
    const QString time = QStringLiteral("00:00:00");
    const double stripWidth = 500, barTop = 22, frame = 2;
    QString line = QStringLiteral("Morning Show Opener With A Long Title  [ F12 ] ");
    const QFontMetricsF titleMetrics(rack->StatusStripFont(14), &device);
    // The title starts at 6 and its box ends at 230, so a line of at most 220 pixels ends by 226.
    while (titleMetrics.horizontalAdvance(line) > 220)
        line.chop(1);
    const QString idle = QStringLiteral(
        "Drop Multiple Files Here To Add Them To Blank Carts - Vertical - Alphabetical ");
    // The prompt's baseline is the height of its text, measured wrapped at 1000 pixels.
    const double promptBaseline = QFontMetricsF(rack->CanvasStatus->font(), &device)
                                      .boundingRect(QRectF(0, 0, 1000, 10000), Qt::TextWordWrap, idle)
                                      .height();
    // The three times start at 230, 320 and 410, which leaves 90 pixels for each of the first two
    // and 88 for the last, up to the frame at 498.
    std::vector<DesignedText> texts = {
        {"strip title", rack->StatusStripFont(14), line, 6, 18, false, frame, frame, 230, barTop},
        {"strip elapsed", rack->StatusStripFont(18), time, 230, 19, false, 230, frame, 320, barTop},
        {"strip remaining", rack->StatusStripFont(18), time, 320, 19, false, 320, frame, 410, barTop},
        {"strip duration", rack->StatusStripFont(18), time, 410, 19, false, 410, frame, stripWidth - frame, barTop},
        {"strip prompt", rack->CanvasStatus->font(), idle, stripWidth / 2, promptBaseline, true, frame, 0,
         stripWidth - frame, 36},
        {"clock", rack->StaticClock->font(), QStringLiteral("23:59:59"), 0, 20, false, 0, 0, 199, 24},
        {"mute", rack->MuteButton->font(), rack->MuteButton->text(), 30, 16, true, 0, 0, 60, 22},
        {"talk", rack->TalkButton->font(), rack->TalkButton->text(), 30, 16, true, 0, 0, 60, 22},
    };
    CartClass& c = *rack->cart(0);
    for (qint64 size : {0, 1, 2}) {
        // cartTexts has to come after SetCartSize, because it picks its layout row by cartSize and
        // reads the width, the font sizes and drawingTitle from the cart.
        c.title = QStringLiteral("The Widest Title Of The Evening, Cut To Its Limit");
        c.hotkey = QStringLiteral("F12");
        c.SetCartSize(size);
        for (DesignedText& t : cartTexts(c)) {
            // The size goes into the name so that a failure tells which of the three layouts it
            // belongs to.
            t.name = "cart size " + std::to_string(size) + " " + t.name;
            texts.push_back(t);
        }
    }
    for (const DesignedText& t : texts)
        expectFits(t, device);
}

} // namespace
