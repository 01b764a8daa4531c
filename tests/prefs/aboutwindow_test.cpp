#include "app/shelltestsupport.h"
#include "platform/ui/windowstack.h"
#include "prefs/aboutwindow.h"
#include "support/apptest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

void releaseClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class AboutWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->setUrlOpener(&urls);
    }
    void TearDown() override
    {
        // A window left open would outlive this test's App.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<AboutWindow*>(window))
                window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }
    QList<QUrl> pressed(void (AboutWindow::*action)())
    {
        urls.opened.clear();
        (AboutWindow::ShowShared()->*action)();
        return urls.opened;
    }
    FakeUrlOpener urls;
};

TEST_F(AboutWindowTest, ShowsTheIconTheVersionAndTheButtons)
{
    QPointer<AboutWindow> window = AboutWindow::ShowShared();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Velmora"));
    EXPECT_EQ(window->Canvas1->parentWidget()->size(), QSize(473, 235));
    EXPECT_NE(window->findChild<QMenuBar*>("MenuBar1"), nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->Canvas1->size(), QSize(64, 64));
    EXPECT_FALSE(window->Canvas1->pixmap().isNull());
    EXPECT_EQ(window->findChild<QLabel*>("StaticVersion")->text(), QStringLiteral("Velmora 5.0.0b5    "));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"PushButton1", "Open Help File"}, {"PushButton2", "Racks Folder"}, {"PushButton3", "Playlist Folder"}};
    for (const auto& b : buttons) {
        const QPushButton* button = window->findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption)) << b.name;
        EXPECT_FALSE(button->isDefault()) << b.name;
    }
}

TEST_F(AboutWindowTest, OneWindowWhileOpenAndAFreshOneAfterClosing)
{
    QPointer<AboutWindow> first = AboutWindow::ShowShared();
    EXPECT_EQ(AboutWindow::ShowShared(), first.data());
    EXPECT_EQ(app().windowStack().front(), first.data());
    first->close();
    releaseClosedWindows();
    EXPECT_TRUE(first.isNull());
    QPointer<AboutWindow> second = AboutWindow::ShowShared();
    EXPECT_FALSE(second.isNull());
}

TEST_F(AboutWindowTest, APressOnTheSiteAddressOpensIt)
{
    app().websiteHost = QStringLiteral("example.org");
    AboutWindow* window = AboutWindow::ShowShared();
    EXPECT_EQ(window->StaticText2->text(), QStringLiteral("https://example.org/"));
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, window->StaticText2->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->StaticText2, &press);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))})
        << "on the press, not the release";
    window->close();
    releaseClosedWindows();

    app().websiteHost.clear();
    EXPECT_TRUE(pressed(&AboutWindow::StaticText2_MouseDown).isEmpty()) << "no host, no address";
}

TEST_F(AboutWindowTest, TheFolderButtonsShowTheFolderHoldingTheirItem)
{
    const QString base = home() + QStringLiteral("/folders");
    const QString racks = base + QStringLiteral("/VelmoraRacks");
    const QString playlists = base + QStringLiteral("/VelmoraPlaylists");
    app().ourRacksFolder = racks;
    app().ourPlayListsFolder = playlists;
    const QUrl baseUrl = QUrl::fromLocalFile(base);
    const QUrl racksUrl = QUrl::fromLocalFile(racks);

    EXPECT_TRUE(pressed(&AboutWindow::PushButton2_Action).isEmpty()) << "no racks folder";
    EXPECT_TRUE(pressed(&AboutWindow::PushButton3_Action).isEmpty()) << "no playlists folder";

    ASSERT_TRUE(QDir().mkpath(racks));
    ASSERT_TRUE(QDir().mkpath(playlists));
    EXPECT_EQ(pressed(&AboutWindow::PushButton2_Action), QList<QUrl>{baseUrl}) << "racks folder without rack 1";
    EXPECT_EQ(pressed(&AboutWindow::PushButton3_Action), QList<QUrl>{baseUrl});

    writeFile(racks + QStringLiteral("/Rack 1"), QByteArray("x"));
    EXPECT_EQ(pressed(&AboutWindow::PushButton2_Action), QList<QUrl>{racksUrl}) << "rack 1 present";

    app().ourPlayListsFolder.clear();
    EXPECT_TRUE(pressed(&AboutWindow::PushButton3_Action).isEmpty()) << "playlists folder not set";
}

TEST_F(AboutWindowTest, OpenHelpFileHandsTheHelpDocumentToTheViewer)
{
    const QList<QUrl> opened = pressed(&AboutWindow::PushButton1_Action);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(opened.first().path().endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(messages.shown.isEmpty());
}
