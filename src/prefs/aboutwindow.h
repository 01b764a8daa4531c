#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program's icon, name and version, a link to the maker's web site and
// shortcuts to the help document and the racks and playlists folders. Holds
// no state; at most one is open at a time.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The open window brought to the front, or a new one.
    static AboutWindow* ShowShared();

    // Shows `item` selected in the desktop's file manager, else opens the
    // folder that holds it.
    static void mShowFile(const QString& item);

    void StaticVersion_Open();
    void SiteAddressLabel_MouseDown();
    void OpenHelpButton_Action();
    void RacksFolderButton_Action();
    void PlaylistFolderButton_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* IconCanvas;
    QLabel* StaticVersion;
    QLabel* SiteAddressLabel;
    QPushButton* OpenHelpButton;
    QPushButton* RacksFolderButton;
    QPushButton* PlaylistFolderButton;

private:
    // The maker's web site as the label shows it; empty when no host is set.
    static QString SiteAddress();
    // Shows `folder` selected in its parent, or says why it cannot be shown;
    // `what` names it in the message ("The racks folder").
    static void ShowFolder(const QString& what, const QString& folder);
};
