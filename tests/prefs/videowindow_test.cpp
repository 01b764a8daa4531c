/*
 * Follows the one shared VideoWindow through showing, closing and quitting: a close only hides it
 * until the application is marked as quitting. Deferred deletes are sent by hand after a close, so
 * the guarded pointer shows whether the window was really released.
 */
#include "platform/ui/windowstack.h"
#include "prefs/videowindow.h"
#include "support/apptest.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class VideoWindowTest : public AppTest {
protected:
    void TearDown() override
    {
        // Runs even when an assertion ended the test early. The mark must be set before close(),
        // or the window would only hide and live on into later tests.
        application->setQuitting(true);
        if (VideoWindow* window = shared)
            window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }
    QPointer<VideoWindow> shared;
};

// The one window must survive the user's close (a second open would otherwise
// make another, or reach a deleted one), and must not outlive the program.
TEST_F(VideoWindowTest, ClosingHidesTheOneWindowUntilTheProgramQuits)
{
    shared = VideoWindow::ShowShared();
    ASSERT_FALSE(shared.isNull());
    EXPECT_TRUE(shared->isVisible());
    shared->resize(420, 300);
    const QSize resized = shared->DrawingArea->size();
    EXPECT_GT(resized.width(), 400) << "the drawing area follows the window";

    shared->close();
    releaseClosedWindows();
    ASSERT_FALSE(shared.isNull()) << "closing only hides it";
    EXPECT_FALSE(shared->isVisible());
    EXPECT_EQ(VideoWindow::ShowShared(), shared.data()) << "the same window again";
    EXPECT_TRUE(shared->isVisible());
    // The size set before the close is kept through hiding and showing.
    EXPECT_EQ(shared->DrawingArea->size(), resized);

    application->setQuitting(true);
    shared->close();
    releaseClosedWindows();
    EXPECT_TRUE(shared.isNull()) << "quitting closes it for good";
}
