#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class SoundPlayer;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Shows a sound file's path and the timing of a player of it. Changes
// nothing; both buttons only close it. One shared instance.
class DetailsWindow : public QDialog {
    Q_OBJECT

public:
    explicit DetailsWindow(QWidget* parent = nullptr);
    ~DetailsWindow() override;

    // The open window, or a new one with an empty list.
    static DetailsWindow* Shared();

    QString file;

    void init(const QString& newFile, SoundPlayer* movie);
    void CancelButton_Action();
    void OKButton_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_;

public:
    QLabel* PathLabel;
    QLineEdit* EditPath;
    QListWidget* TimingList;
    QPushButton* CancelButton;
    QPushButton* OKButton;

private:
    void ShowTimingOf(SoundPlayer& movie);
};
