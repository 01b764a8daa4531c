#pragma once

#include <QObject>
#include <QString>
#include <memory>

class RemoteButtons;

// The infrared remote: its left, right, plus, minus and play buttons step
// through the carts of the front rack window and play or stop them, as
// the arrow keys and Return do.
class InfraredRemote : public QObject {
    Q_OBJECT

public:
    // Listens to the remote found among the machine's input devices.
    explicit InfraredRemote(QObject* parent = nullptr);
    explicit InfraredRemote(std::unique_ptr<RemoteButtons> buttons, QObject* parent = nullptr);
    ~InfraredRemote() override;

    bool remoteAvailable() const;
    void startListening();
    void stopListening();
    bool openInExclusiveMode() const { return openInExclusiveMode_; }
    void setOpenInExclusiveMode(bool exclusive);

    void Event_ButtonPressed(int button, bool pressed, int count);

signals:
    // For HandleArrowKey of the front rack window: the one-character text of
    // the left (28), right (29), up (30) or down (31) arrow.
    void frontRackArrowKey(const QString& key);
    // For HandleEnterKey of the front rack window.
    void frontRackEnterKey();

private:
    std::unique_ptr<RemoteButtons> buttons_;
    bool openInExclusiveMode_ = false;
};
