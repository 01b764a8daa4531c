/*
 * Turns the key events of a Linux input device into button presses and releases. The constructor
 * opens the named device or searches the input folder, and adopt wraps the descriptor in a socket
 * notifier that stays off until startListening. From then on the event loop calls readEvents,
 * which collects bytes in pending_, cuts them into whole events and hands the key events to
 * handleKey. When the device goes away closeDevice resets the state and available turns false;
 * nothing here opens it again.
 */
#include "platform/remote/evdevremotebuttons.h"

#include <QDir>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int keyRelease = 0;
constexpr int keyPress = 1;
constexpr size_t bitsPerLong = 8 * sizeof(unsigned long);

bool hasKey(const unsigned long* bits, int key)
{
    // With 64-bit longs, KEY_PLAYPAUSE (164) is bit 36 of word 2.
    return (bits[key / bitsPerLong] >> (key % bitsPerLong)) & 1UL;
}

bool offersMediaKeys(int descriptor)
{
    // Rounded up to hold the bits 0 to KEY_MAX: with KEY_MAX 767 and 64-bit longs, 831 / 64 gives
    // 12 words, exactly 768 bits.
    unsigned long bits[(KEY_MAX + bitsPerLong) / bitsPerLong] = {};
    if (ioctl(descriptor, EVIOCGBIT(EV_KEY, sizeof bits), bits) < 0)
        return false;
    return hasKey(bits, KEY_PLAYPAUSE) && hasKey(bits, KEY_NEXTSONG);
}

bool isCharacterDevice(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISCHR(status.st_mode);
}

int openReadable(const QString& path)
{
    // O_NONBLOCK matters for the open itself: a FIFO without a writer would otherwise hold it up
    // before openDevice can check what it opened.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// event0, event1, ... event10 in the kernel's order of numbers.
QStringList eventDevices(const QString& folder)
{
    // Device nodes are neither regular files nor folders, so QDir lists them only with
    // QDir::System.
    QStringList names = QDir(folder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    // Sorted by the number after the five letters of "event"; as text, event10 would come before
    // event2.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
    return names;
}
} // namespace

EvdevRemoteButtons::EvdevRemoteButtons(const QString& devicePath, QObject* parent, const QString& inputFolder)
    : RemoteButtons(parent)
{
    openDevice(devicePath, inputFolder);
}

EvdevRemoteButtons::EvdevRemoteButtons(int descriptor)
{
    adopt(descriptor);
}

std::unique_ptr<EvdevRemoteButtons> EvdevRemoteButtons::fromDescriptor(int descriptor)
{
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<EvdevRemoteButtons>(new EvdevRemoteButtons(descriptor));
}

EvdevRemoteButtons::~EvdevRemoteButtons()
{
    closeDevice();
}

// Several keys may share a button, so previous song and rewind both give Left. The 0 for other
// keys is no value of Button, which lets handleKey use it as "ignore".
int EvdevRemoteButtons::ButtonForKey(int keyCode)
{
    switch (keyCode) {
    case KEY_PREVIOUSSONG:
    case KEY_REWIND:
        return Left;
    case KEY_NEXTSONG:
    case KEY_FASTFORWARD:
        return Right;
    case KEY_VOLUMEUP:
        return Plus;
    case KEY_VOLUMEDOWN:
        return Minus;
    case KEY_PLAYPAUSE:
    case KEY_PLAY:
    case KEY_OK:
        return Play;
    default:
        return 0;
    }
}

void EvdevRemoteButtons::openDevice(const QString& devicePath, const QString& inputFolder)
{
    // A named device is the only one tried: if it cannot be opened or is no character device, the
    // folder is not searched and available stays false.
    if (!devicePath.isEmpty()) {
        const int descriptor = openReadable(devicePath);
        if (descriptor >= 0 && !isCharacterDevice(descriptor)) {
            ::close(descriptor);
            return;
        }
        if (descriptor >= 0) {
            devicePath_ = devicePath;
            adopt(descriptor);
        }
        return;
    }
    for (const QString& name : eventDevices(inputFolder)) {
        const QString path = QDir(inputFolder).filePath(name);
        const int descriptor = openReadable(path);
        if (descriptor < 0)
            continue;
        if (offersMediaKeys(descriptor)) {
            devicePath_ = path;
            adopt(descriptor);
            return;
        }
        ::close(descriptor);
    }
}

// Takes ownership of the descriptor, which closeDevice closes later.
void EvdevRemoteButtons::adopt(int descriptor)
{
    // Reading drains everything that waits, which must never block the loop.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    descriptor_ = descriptor;
    notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    // A new notifier starts out enabled; switched off, it reports no button before startListening.
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &EvdevRemoteButtons::readEvents);
}

void EvdevRemoteButtons::startListening()
{
    if (notifier_)
        notifier_->setEnabled(true);
}

void EvdevRemoteButtons::stopListening()
{
    if (!notifier_)
        return;
    notifier_->setEnabled(false);
    // Gives the keys back to other programs, which would otherwise stay cut off while nobody
    // listens here.
    setExclusive(false);
}

bool EvdevRemoteButtons::setExclusive(bool exclusive)
{
    // The kernel refuses the grab while another program holds it, which gives false.
    return available() && ioctl(descriptor_, EVIOCGRAB, exclusive ? 1 : 0) == 0;
}

void EvdevRemoteButtons::readEvents()
{
    char buffer[64 * sizeof(input_event)];
    bool gone = false;
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
        if (count > 0) {
            pending_.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // End of file, or an error other than "nothing waits": the device went away.
        gone = count == 0 || errno != EAGAIN;
        break;
    }
    // A read may end inside an event. With 24-byte events and 60 bytes pending, 48 are handled now
    // and 12 wait for the next read.
    const qsizetype whole = pending_.size() - pending_.size() % qsizetype(sizeof(input_event));
    const QByteArray events = pending_.left(whole);
    pending_.remove(0, whole);
    // Closed before the last events are handled, so available is already false when their signals
    // arrive; the events themselves are in a local copy.
    if (gone)
        closeDevice();
    for (qsizetype at = 0; at < events.size(); at += sizeof(input_event)) {
        input_event event;
        // Copied out, as the byte array promises no alignment for an input_event.
        std::memcpy(&event, events.constData() + at, sizeof event);
        if (event.type == EV_KEY)
            handleKey(event.code, event.value);
    }
}

void EvdevRemoteButtons::handleKey(int code, int value)
{
    // Auto-repeat (value 2) of a held button is not another press.
    const int button = ButtonForKey(code);
    if (button != 0 && (value == keyPress || value == keyRelease))
        emit buttonPressed(button, value == keyPress, 1);
}

void EvdevRemoteButtons::closeDevice()
{
    // The notifier may be the one whose signal is being handled.
    if (notifier_) {
        // Switched off before the descriptor is closed, so the notifier does not go on watching a
        // number the system may give to another file.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    // With both members reset, a second call, such as the destructor's after the device went away,
    // does nothing.
    descriptor_ = -1;
}
