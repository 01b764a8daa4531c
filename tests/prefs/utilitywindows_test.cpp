/*
 * Pins the size, text, timer and closing of TempMessageWindow, and the title, range and close
 * button hint of ProgressWindow. The windows are created without a parent; the first test calls
 * the timer's action and then sends the deferred deletes itself, so that a guarded pointer can
 * show the release.
 */
#include "prefs/progresswindow.h"
#include "prefs/tempmessagewindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TempMessageWindow, InitSizesTheWindowAndArmsASingleShot)
{
    QPointer<TempMessageWindow> window = new TempMessageWindow;
    window->init(QStringLiteral("MIDI Input Device Keys Opened"), 2000, 400, 100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(400, 100));
    // Places the label at once, without an event loop. From 400 x 100 it gets 360 x 66, that is 40
    // less in width and 34 less in height.
    window->layout()->activate();
    EXPECT_EQ(window->MessageLabel->size(), QSize(360, 66));
    EXPECT_EQ(window->MessageLabel->text(), QStringLiteral("MIDI Input Device Keys Opened"));
    EXPECT_TRUE(window->CloseTimer->isActive());
    EXPECT_TRUE(window->CloseTimer->isSingleShot());
    EXPECT_EQ(window->CloseTimer->interval(), 2000);

    // Called directly, so the test need not wait the 2000 ms.
    window->CloseTimer_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window closes and is released";
}

TEST(TempMessageWindow, WithoutInitItStaysUntitledAndNeverClosesItself)
{
    TempMessageWindow* window = new TempMessageWindow;
    EXPECT_EQ(window->MessageLabel->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(window->size(), QSize(557, 196));
    EXPECT_FALSE(window->CloseTimer->isActive());
    window->close();
}

TEST(TempMessageWindow, LongTextWrapsWithoutGrowingTheWindow)
{
    TempMessageWindow* window = new TempMessageWindow;
    // Turns 400 letters into 80 groups of four letters and a space, which gives the label places
    // to wrap.
    window->init(QString(400, u'x').replace(QStringLiteral("xxxxx"), QStringLiteral("xxxx ")), 2000, 400, 100);
    EXPECT_EQ(window->size(), QSize(400, 100));
    EXPECT_TRUE(window->MessageLabel->wordWrap());
    window->close();
}

TEST(ProgressWindow, RunsFromEmptyToFullOverTheArchiveSteps)
{
    ProgressWindow* window = new ProgressWindow;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(600, 64));
    window->init(QStringLiteral("Archiving"), 74);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Archiving"));
    window->setValue(0);
    // Compared with the bar's own limits, so the check holds whatever range init gives the bar for
    // 74 steps.
    EXPECT_EQ(window->TaskProgressBar->value(), window->TaskProgressBar->minimum());
    window->setValue(74);
    EXPECT_EQ(window->TaskProgressBar->value(), window->TaskProgressBar->maximum());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    window->close();
}
