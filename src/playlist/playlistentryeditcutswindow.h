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
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();

    QWidget* content;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLineEdit* TextField1;
    QLineEdit* TextField2;
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPushButton* PushButton3;

private:
    qint64 row() const;
};
