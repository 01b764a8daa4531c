/*
 * Draws the cut display into thePic without showing a window and checks single pixels of it, along
 * with the tick helpers. Size, block and times must be set before CreateNewPic, which draws from
 * them. Most pictures are 560 pixels wide for 10 seconds and 5600 bytes, which makes 56 pixels a
 * second and 10 samples a column.
 */
#include "editors/setcutcanvas.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The display at its designed size with a block covering `seconds`.
struct CutDisplay {
    explicit CutDisplay(const QByteArray& block, double seconds)
    {
        canvas.resize(560, 256);
        canvas.dataMB = block;
        canvas.recordingSeconds = seconds;
        canvas.secondsToDisplay = seconds;
        canvas.CreateNewPic();
    }
    QColor at(int x, int y) const { return canvas.thePic.pixelColor(x, y); }
    SetCutCanvas canvas;
};

const QColor waveform(0, 0, 128);

} // namespace

TEST(SetCutCanvasTest, TickSpacingFollowsTheShownSpan)
{
    // The pairs fix which side a limit belongs to: 2 already takes the wider spacing, while 15 and
    // 80 keep the narrower one until they are passed.
    const struct {
        double seconds, spacing;
    } cases[] = {{1.99, 0.25}, {2, 0.5}, {3, 1}, {8, 2}, {15, 2}, {15.01, 5}, {40, 5}, {80, 10}, {80.01, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(SetCutCanvas::TickSpacing(c.seconds), c.spacing) << c.seconds;
}

TEST(SetCutCanvasTest, TickLabelsTakeTheTimeDownToHundredthsOrWholeSeconds)
{
    EXPECT_EQ(SetCutCanvas::TickLabel(1.252, 0.25), QStringLiteral("00:00:01.250"));
    EXPECT_EQ(SetCutCanvas::TickLabel(65.04, 5), QStringLiteral("00:01:05"));
}

TEST(SetCutCanvasTest, WithoutSamplesOnlyTheNoticeIsDrawn)
{
    CutDisplay display(QByteArray(), 10.0);
    EXPECT_EQ(display.canvas.samplesPerSecond, 0.0);
    // Where the letters fall depends on the font, so the whole picture is searched until one pixel
    // is neither white nor transparent.
    bool inked = false;
    for (int y = 0; y < 256 && !inked; ++y)
        for (int x = 0; x < 560 && !inked; ++x)
            inked = display.at(x, y) != QColor(Qt::white) && display.at(x, y).alpha() != 0;
    EXPECT_TRUE(inked) << "the notice is written";
    EXPECT_EQ(display.at(20, 200), QColor(Qt::white));
    EXPECT_NE(display.at(300, 128), waveform);
}

TEST(SetCutCanvasTest, SilenceDrawsEveryColumnAtMidHeight)
{
    // Samples are unsigned bytes with 128 as silence, which lands on row 128 of 256.
    CutDisplay display(QByteArray(5600, char(128)), 10.0);
    for (int x : {0, 100, 559}) {
        EXPECT_EQ(display.at(x, 128), waveform) << x;
        EXPECT_NE(display.at(x, 120), waveform) << x;
        EXPECT_NE(display.at(x, 140), waveform) << x;
    }
}

TEST(SetCutCanvasTest, AColumnHoldingTheExtremesSpansTheHeight)
{
    QByteArray block(5600, char(128));
    // The lowest and highest byte sit side by side so that they share a column: 1000 / 10 and 1001
    // / 10 both give 100 in whole numbers.
    block[1000] = char(0);
    block[1001] = char(255);
    CutDisplay display(block, 10.0);
    const int column = 100; // 10 samples per column: samples 1000 and 1001 fall in column 99 or 100
    const int x = display.at(column, 30) == waveform ? column : column - 1;
    for (int y : {30, 128, 250})
        EXPECT_EQ(display.at(x, y), waveform) << y;
}

TEST(SetCutCanvasTest, TheBandShadesTheSpanBetweenTheInAndOutPoints)
{
    QByteArray block(5600, char(128));
    // Set up by hand because CutDisplay draws in its constructor, before the in and out points
    // could be given.
    SetCutCanvas canvas;
    canvas.resize(560, 256);
    canvas.dataMB = block;
    canvas.recordingSeconds = 10.0;
    canvas.secondsToDisplay = 10.0;
    canvas.inTime = 2.0;
    canvas.outTime = 5.0;
    canvas.CreateNewPic();
    // At 56 pixels a second, 2.0 gives 112 and 5.0 gives 280. Row 60 is read below, clear of the
    // silent waveform on row 128.
    EXPECT_EQ(canvas.inPixel, 112);
    EXPECT_EQ(canvas.outPixel, 280);
    EXPECT_EQ(canvas.thePic.pixelColor(200, 60), QColor(192, 192, 192));
    EXPECT_EQ(canvas.thePic.pixelColor(50, 60), QColor(255, 255, 255));
    EXPECT_EQ(canvas.thePic.pixelColor(300, 60), QColor(255, 255, 255));
}

TEST(SetCutCanvasTest, AnUnattachedDisplayIgnoresTheMouse)
{
    SetCutCanvas canvas;
    canvas.resize(560, 256);
    EXPECT_TRUE(canvas.Event_MouseDown(100, Qt::ShiftModifier));
    EXPECT_FALSE(canvas.mouseIsDown);
}
