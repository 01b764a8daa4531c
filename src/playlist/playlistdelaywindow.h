#pragma once

#include <QDialog>
#include <QPointer>

class PlayListWindow;
class QLabel;
class QLineEdit;
class QPushButton;

// "Set Delay Time": the seconds of one delay entry. One shared instance,
// aimed anew at each delay entry double-clicked in any playlist.
class PlaylistDelayWindow : public QDialog {
    Q_OBJECT

public:
    // The open one, else a new one.
    static PlaylistDelayWindow& shared();
    static PlaylistDelayWindow* existing();

    explicit PlaylistDelayWindow(QWidget* parent = nullptr);

    QPointer<PlayListWindow> wind;
    // The entry edited, wherever it moves in its list.
    quint64 entryId = 0;

    void init(PlayListWindow* window, quint64 entry, qint64 seconds);
    void OKButton_Action();
    void CancelButton_Action();

    QWidget* content;
    QLabel* DelayLabel;
    QLineEdit* DelayField;
    QLabel* DelayUnitLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
