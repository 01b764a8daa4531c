#pragma once

#include "platform/remote/remotebuttons.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QSocketNotifier;

// A remote decoded by the kernel, read as a Linux input device: its media
// keys become the remote's buttons.
class EvdevRemoteButtons : public RemoteButtons {
    Q_OBJECT

public:
    // With no device path, the first readable device in inputFolder that
    // offers both the play/pause and the next-song key.
    explicit EvdevRemoteButtons(const QString& devicePath = {}, QObject* parent = nullptr,
                                const QString& inputFolder = QStringLiteral("/dev/input"));
    // Reads input events from a descriptor opened elsewhere; takes it over.
    static std::unique_ptr<EvdevRemoteButtons> fromDescriptor(int descriptor);
    ~EvdevRemoteButtons() override;

    // The button of a key code, 0 for a key that is no button.
    static int ButtonForKey(int keyCode);

    QString devicePath() const { return devicePath_; }
    bool available() const override { return descriptor_ >= 0; }
    void startListening() override;
    void stopListening() override;
    bool setExclusive(bool exclusive) override;

private:
    explicit EvdevRemoteButtons(int descriptor);
    void adopt(int descriptor);
    void openDevice(const QString& devicePath, const QString& inputFolder);
    void readEvents();
    void handleKey(int code, int value);
    void closeDevice();

    QString devicePath_;
    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray pending_;
};
