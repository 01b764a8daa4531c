/*
 * Shows the About dialog and carries out its buttons, which open the help and reveal the racks and
 * playlists folders. The constructor lays out the content, wires the buttons and shows the window;
 * ShowShared keeps one instance for the whole application. A folder is checked by ShowFolder,
 * which explains an unset or absent one, and shown by mShowFile, which tries the file manager
 * first and the URL opener next.
 */
#include "prefs/aboutwindow.h"

#include "app/app.h"
#include "app/velmoraresources.h"
#include "platform/os/filemanagerreveal.h"
#include "platform/os/urlopener.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

// content_ is the parent of the labels and buttons, so it has to be declared ahead of them in the
// class: members are initialised in the order of declaration.
AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      IconCanvas(UtilityWindowFrame::place(new QLabel(content_), "IconCanvas", {20, 20, 64, 64})),
      StaticVersion(UtilityWindowFrame::place(new QLabel(content_), "StaticVersion", {104, 20, 349, 22})),
      SiteAddressLabel(UtilityWindowFrame::place(new QLabel(content_), "SiteAddressLabel", {104, 120, 349, 22})),
      OpenHelpButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Open Help File"), content_),
                                               "OpenHelpButton", {176, 191, 120, 24})),
      RacksFolderButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Racks Folder"), content_),
                                                  "RacksFolderButton", {20, 191, 120, 24})),
      PlaylistFolderButton(UtilityWindowFrame::place(new QPushButton(QStringLiteral("Playlist Folder"), content_),
                                                     "PlaylistFolderButton", {333, 191, 120, 24}))
{
    setWindowTitle(QStringLiteral("About Velmora"));
    // The size leaves a margin of 20 past the outermost widgets: 333 + 120 + 20 = 473 across and
    // 191 + 24 + 20 = 235 down.
    UtilityWindowFrame::install(this, content_, {473, 235}, true);

    IconCanvas->setPixmap(QPixmap::fromImage(VelmoraResources::_x_velmoraicon64()));
    StaticVersion->setTextFormat(Qt::PlainText);
    SiteAddressLabel->setTextFormat(Qt::PlainText);
    SiteAddressLabel->setText(SiteAddress());
    SiteAddressLabel->setStyleSheet(QStringLiteral("color: rgb(16, 60, 178);"));
    SiteAddressLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the press is caught in eventFilter.
    SiteAddressLabel->installEventFilter(this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    for (QPushButton* button : {OpenHelpButton, RacksFolderButton, PlaylistFolderButton})
        button->setAutoDefault(false);
    connect(OpenHelpButton, &QPushButton::clicked, this, &AboutWindow::OpenHelpButton_Action);
    connect(RacksFolderButton, &QPushButton::clicked, this, &AboutWindow::RacksFolderButton_Action);
    connect(PlaylistFolderButton, &QPushButton::clicked, this, &AboutWindow::PlaylistFolderButton_Action);

    StaticVersion_Open();
    show();
}

AboutWindow* AboutWindow::ShowShared()
{
    // The QPointer turns null when the dialog is deleted, so the next call makes a new one instead
    // of raising a dead pointer.
    static QPointer<AboutWindow> shared;
    if (!shared)
        shared = new AboutWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

QString AboutWindow::SiteAddress()
{
    return App::HttpsUrl(app().websiteHost(), QStringLiteral("/")).toString();
}

void AboutWindow::mShowFile(const QString& item)
{
    if (app().fileManager().reveal(item))
        return;
    // Without a file manager that selects items, the holding folder is
    // opened; when even that fails the user learns why nothing showed.
    if (!app().urls().open(QUrl::fromLocalFile(QFileInfo(item).absolutePath())))
        app().messages().Show(QStringLiteral("No file manager could show ") + item + QStringLiteral("."));
}

void AboutWindow::ShowFolder(const QString& what, const QString& folder)
{
    // The unset case is tested first because an empty path would otherwise be reported as a folder
    // that does not exist.
    if (folder.isEmpty())
        app().messages().Show(what + QStringLiteral(" could not be shown: it is not set."));
    else if (!QFileInfo(folder).isDir())
        app().messages().Show(what + QStringLiteral(" could not be shown: ") + folder + QStringLiteral(" does not exist."));
    else
        mShowFile(folder);
}

void AboutWindow::StaticVersion_Open()
{
    StaticVersion->setText(QStringLiteral("Velmora ") + App::shortVersion + QStringLiteral("    "));
}

void AboutWindow::SiteAddressLabel_MouseDown()
{
    const QString address = SiteAddressLabel->text();
    if (!address.isEmpty())
        app().urls().open(QUrl(address));
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SiteAddressLabel && event->type() == QEvent::MouseButtonPress) {
        SiteAddressLabel_MouseDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::OpenHelpButton_Action()
{
    app().OpenHelp();
}

void AboutWindow::RacksFolderButton_Action()
{
    const QString racks = app().ourRacksFolder();
    // A QDir made from an empty path means the current directory, so an unset folder must not
    // reach it.
    const QString firstRack = racks.isEmpty() ? QString() : QDir(racks).filePath(QStringLiteral("Rack 1"));
    // Revealing the first rack brings up the racks folder around it; without that rack the racks
    // folder itself is revealed.
    if (!firstRack.isEmpty() && QFileInfo::exists(firstRack))
        mShowFile(firstRack);
    else
        ShowFolder(QStringLiteral("The racks folder"), racks);
}

void AboutWindow::PlaylistFolderButton_Action()
{
    ShowFolder(QStringLiteral("The playlists folder"), app().ourPlayListsFolder());
}
