/*
 * Measures the laid-out playlist window itself: captions against the widths of their buttons, and
 * the place of a tooltip against the mouse pointer.
 */
#include "playlisttestsupport.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

using PlaylistLayoutTest = PlaylistTest;

TEST_F(PlaylistLayoutTest, EveryCaptionFitsItsButton)
{
    for (QToolButton* button : {window->OnceButton, window->AddPauseButton, window->AddFileButton,
                                window->LoopPlaylistButton, window->AddDelayButton}) {
        const std::string name = button->objectName().toStdString();
        EXPECT_LE(button->sizeHint().width(), button->width()) << name << ": \"" << button->text().toStdString() << "\"";
        EXPECT_GE(QFontMetrics(button->font()).height(), 8) << name << ": still readable";
    }
}

TEST_F(PlaylistLayoutTest, ATipAppearsTwentyPixelsBelowThePointer)
{
    window->show();
    const QPoint pointer = QGuiApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(pointer);
    // A platform may ignore a request to move the pointer, and then the tip's position would mean
    // nothing, so the test stops here.
    ASSERT_EQ(QCursor::pos(), pointer);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->AddPauseButton, &enter);
    // Qt's tooltip widget is a private class, so it is looked up by class name among the top-level
    // windows.
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->pos(), pointer + QPoint(0, 20));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->AddPauseButton, &leave);
}

} // namespace
