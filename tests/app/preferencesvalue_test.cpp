/*
 * Checks that the preferences are changed as a value: callers take a copy, edit it and hand it
 * back, and the application announces the change with preferencesChanged. The tests count those
 * announcements and look at the bytes of the stored file. The preferences window is tested by the
 * same rule, so OK gives one announcement and Cancel none. Closed windows are released by hand
 * between steps.
 */
#include "prefs/prefswindow.h"
#include "support/apptest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <functional>

namespace {

// Counts the announcements of `app` while it lasts.
class AnnouncementCount {
public:
    explicit AnnouncementCount(App& app)
        : connection_(QObject::connect(&app, &App::preferencesChanged, [this] { ++count_; }))
    {}
    // The connected function holds a pointer to this object, so the connection must end with it;
    // otherwise a later announcement would write to a dead counter.
    ~AnnouncementCount() { QObject::disconnect(connection_); }
    int count() const { return count_; }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

// Qt frees objects given to deleteLater() when their delete event is delivered. The tests run no
// event loop between steps, so the event is delivered here, for all objects.
void releaseClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PreferencesValueTest : public AppTest {
protected:
    // Windows left open by a test are closed and released while the application still exists.
    // topLevelWidgets() returns a list of its own, so closing windows does not disturb the loop.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<PrefsWindow*>(window))
                window->close();
        releaseClosedWindows();
        AppTest::TearDown();
    }

    QString prefsPath() const { return configFolder() + QStringLiteral("/VelmoraPrefs"); }
    // Gives an empty array when the file cannot be opened, so callers have to check the content
    // before they index it.
    QByteArray stored() const
    {
        QFile file(prefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PreferencesValueTest, EveryChangeOfTheStoredSettingsIsAnnouncedOnce)
{
    struct Case {
        const char* name;
        std::function<void(App&)> change;
    };
    // Handing back an unchanged copy still counts as one change, and so does reading the file.
    const Case cases[] = {
        {"one setting", [](App& a) { a.setPreference(&Preferences::prefsFadeInCart, true); }},
        {"the whole value", [](App& a) { a.setPreferences(a.preferences()); }},
        {"a rack to open at start", [](App& a) { a.setRackOpensAtStart(4, true); }},
        {"a rack's menu position", [](App& a) { a.setRackAtMenuPosition(0, 2); }},
        {"the file read", [](App& a) { a.ReadPrefs(); }},
    };
    for (const Case& c : cases) {
        // A new counter for each case starts at 0 and is gone before the next change.
        AnnouncementCount announced(*application);
        c.change(*application);
        EXPECT_EQ(announced.count(), 1) << c.name;
    }
}

TEST_F(PreferencesValueTest, AHandedBackCopyKeepsTheBytesItsTextsWereReadAs)
{
    application->ReadPrefs();
    application->WritePrefs();
    QByteArray file = stored();
    // Offset 472 holds the length byte of a text that is empty by default. If the layout moves,
    // the test stops here instead of patching the wrong place.
    ASSERT_EQ(file[472], '\0');
    const QByteArray latin1 = QByteArray::fromHex("446576e980"); // not UTF-8
    // The zero length is replaced by 5 and five bytes, so one byte becomes six and the rest of the
    // file moves back by five.
    file.replace(472, 1, char(latin1.size()) + latin1);
    writeFile(prefsPath(), file);
    restartApp();
    application->ReadPrefs();

    Preferences edited = application->preferences();
    // A different text is edited. The six bytes at 472 must come back as they were read, although
    // they are not valid UTF-8, and the edited name must be stored too.
    edited.prefsMidiDeviceName = QStringLiteral("Pads");
    application->setPreferences(edited);
    application->WritePrefs();
    EXPECT_EQ(stored().mid(472, 6).toHex(), QByteArray("05446576e980")) << "the device named as it was read";
    application->ReadPrefs();
    EXPECT_EQ(application->preferences().prefsMidiDeviceName, QStringLiteral("Pads"));
}

TEST_F(PreferencesValueTest, ThePreferencesWindowHandsItsEditsBackWholeAtOkAndNothingAtCancel)
{
    // A QPointer turns null when the window is deleted, so it does not dangle after the release
    // below.
    QPointer<PrefsWindow> window = PrefsWindow::ShowShared();
    // Changed elsewhere while the window is open: its OK must not undo it.
    application->setPreference(&Preferences::prefsMidiDeviceName, QStringLiteral("Pads"));
    // Counting starts after the change above, so that change is not included.
    AnnouncementCount announced(*application);
    window->CancelPushButton_Action();
    releaseClosedWindows();
    EXPECT_EQ(announced.count(), 0) << "Cancel hands nothing back";

    // This window opens with the name already set to "Pads", and its OK must hand that back
    // unchanged. The same counter goes on from 0, so exactly one announcement comes from OK.
    window = PrefsWindow::ShowShared();
    window->OKPushButton_Action();
    releaseClosedWindows();
    EXPECT_EQ(announced.count(), 1) << "OK hands the edits back in one piece";
    EXPECT_EQ(application->preferences().prefsMidiDeviceName, QStringLiteral("Pads"));
}

} // namespace
