#pragma once

#include <QDialog>
#include <QPointer>

class PlayListWindow;
class QLabel;
class QLineEdit;
class QPushButton;

// "Edit Cut in/out": the cuts of one file entry in whole seconds, or its
// deletion. A new one for every double-click.
class PlaylistEntryEditCutsWindow : public QDialog {
    Q_OBJECT

public:
    explicit PlaylistEntryEditCutsWindow(QWidget* parent = nullptr);

    QPointer<PlayListWindow> parentWindow; // the playlist
    // The entry edited, wherever it moves in its list.
    quint64 entryId = 0;

    void init(PlayListWindow* window, quint64 entry, qint64 cutIn, qint64 cutOut);
    void OKButton_Action();
    void CancelButton_Action();
    void DeleteButton_Action();

    QWidget* content;
    QLabel* CutInLabel;
    QLabel* CutOutLabel;
    QLineEdit* CutInField;
    QLineEdit* CutOutField;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* DeleteButton;

private:
    qint64 row() const;
};
