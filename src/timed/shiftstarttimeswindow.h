#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TimedStartWindow;

// "Set Start Time": moves a whole timed playlist so that its first entry
// starts at the typed time of day. One for all timed playlists, not modal.
class ShiftStartTimesWindow : public QDialog {
    Q_OBJECT

public:
    explicit ShiftStartTimesWindow(QWidget* parent = nullptr);

    // The open dialog, or a new one shown in front.
    static ShiftStartTimesWindow* ShowShared();

    // The list to shift; the dialog closes when there is none. A list closed
    // meanwhile is never touched.
    QPointer<TimedStartWindow> wind;
    void init(TimedStartWindow* window);

    void EditStartTime_Open();
    void OKButton_Action();
    void CancelButton_Action();

    // The typed text as seconds: hours, minutes and seconds with ":", else
    // a bare number of seconds.
    static qint64 TypedSeconds(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* content_;

public:
    QLabel* StartTimeLabel;
    QLineEdit* EditStartTime;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
