#include "platform/ui/windowstack.h"
#include "prefs/videowindow.h"
#include "support/apptest.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace {

void releaseClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class VideoWindowTest : public AppTest {
protected:
    void TearDown() override
    {
        application->setQuitting(true);
        if (VideoWindow* window = shared)
            window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }
    QPointer<VideoWindow> shared;
};

TEST_F(VideoWindowTest, ClosingHidesTheOneWindowUntilTheProgramQuits)
{
    shared = VideoWindow::ShowShared();
    ASSERT_FALSE(shared.isNull());
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(shared->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_NE(shared->findChild<QMenuBar*>("MenuBar1"), nullptr);
    EXPECT_EQ(shared->DrawingArea->size(), QSize(200, 200));
    EXPECT_EQ(shared->FrameTimer->interval(), 20);
    EXPECT_TRUE(shared->FrameTimer->isActive());
    EXPECT_FALSE(shared->FrameTimer->isSingleShot());
    EXPECT_FALSE(shared->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    shared->resize(420, 300);
    const QSize resized = shared->DrawingArea->size();
    EXPECT_GT(resized.width(), 400) << "the drawing area follows the window";
    EXPECT_EQ(shared->CancelClose(false), true);
    shared->show();
    shared->close();
    releaseClosedWindows();
    ASSERT_FALSE(shared.isNull()) << "closing only hides it";
    EXPECT_FALSE(shared->isVisible());
    EXPECT_TRUE(shared->FrameTimer->isActive()) << "the timer runs on while hidden";

    EXPECT_EQ(VideoWindow::ShowShared(), shared.data()) << "the same window again";
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(shared->DrawingArea->size(), resized);

    application->setQuitting(true);
    EXPECT_FALSE(shared->CancelClose(true));
    shared->close();
    releaseClosedWindows();
    EXPECT_TRUE(shared.isNull()) << "quitting closes it for good";
}
