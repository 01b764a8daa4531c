#pragma once

#include <QObject>
#include <QTimer>

// Tells the operator, once each time, that the sound server went away
// (playback goes on to a silent clock, so carts still run) and that it is
// back: in the status strip of every rack and in a message.
class SoundServerWatch : public QObject {
    Q_OBJECT

public:
    explicit SoundServerWatch(QObject* parent = nullptr);

    // The engine's word on the server; tests call it directly.
    void ServerChanged(bool available);
    // The strips' "back" word has been read by now: cleared after backNoticeMs.
    void ClearBackNotice();

    static constexpr int backNoticeMs = 10000;

    static QString lostMessage();
    static QString backMessage();
    static QString lostNotice();
    static QString backNotice();

private:
    void ShowOnEveryRack(const QString& notice, const QString& replaced);

    int told_ = -1; // the last state told: -1 none, 0 away, 1 back
    QTimer backTimer_;
};
