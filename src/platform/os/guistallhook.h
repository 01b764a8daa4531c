#pragma once

#include <QObject>

class QSocketNotifier;

// For tests of the program as a whole: with VELMORA_TEST_HOOKS=1 in the
// environment at start, each SIGUSR2 blocks the GUI thread for StallMs, as a
// slow modal dialog or paint would, so that a test can check that sound goes
// on; it reports the audio engine's underflow counts on stderr before and
// after. Without that variable it does nothing and SIGUSR2 keeps its default.
// Make it on the GUI thread once the application object exists.
class GuiStallHook : public QObject {
    Q_OBJECT

public:
    static constexpr int StallMs = 2000;

    explicit GuiStallHook(QObject* parent = nullptr);
    ~GuiStallHook() override;

    static bool enabledByEnvironment();
    // What a SIGUSR2 does: blocks the calling thread for StallMs, between two reports.
    void Stall();

private:
    void drain();
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
