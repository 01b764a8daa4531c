#pragma once

#include "platform/serial/seriallines.h"
#include "remote/tallyportregistry.h"

#include <QStringList>
#include <memory>

// What every fake port made from one factory saw, in order: "new" for each
// object, then "open <name>" (or "open <name> failed"), "baud N", "bits N",
// "dtr 0|1", "rts 0|1", "reset", "close". Calls on a port that is not open are
// logged too, marked "(closed)", so a test sees them reach nothing.
struct FakeSerialLog {
    QStringList ports; // the system's list
    QStringList failing; // names that refuse to open
    QStringList entries;
};

class FakeSerialLines : public SerialLines {
public:
    explicit FakeSerialLines(std::shared_ptr<FakeSerialLog> log) : log_(std::move(log)) { log_->entries << "new"; }

    QStringList availablePorts() const override { return log_->ports; }
    bool open(const QString& portName) override
    {
        open_ = !log_->failing.contains(portName);
        log_->entries << QStringLiteral("open ") + portName + (open_ ? QString() : QStringLiteral(" failed"));
        return open_;
    }
    void setBaudRate(qint32 baud) override { record(QStringLiteral("baud %1").arg(baud)); }
    void setDataBits(int bits) override { record(QStringLiteral("bits %1").arg(bits)); }
    void setDataTerminalReady(bool raised) override { record(QStringLiteral("dtr %1").arg(int(raised))); }
    void setRequestToSend(bool raised) override { record(QStringLiteral("rts %1").arg(int(raised))); }
    void reset() override { record(QStringLiteral("reset")); }
    void close() override
    {
        record(QStringLiteral("close"));
        open_ = false;
    }

private:
    void record(const QString& entry) { log_->entries << (open_ ? entry : entry + QStringLiteral(" (closed)")); }

    std::shared_ptr<FakeSerialLog> log_;
    bool open_ = false;
};

// Fake ports, once given to the App, all writing to `log`.
class FakeTallyPortFactory : public TallyPortFactory {
public:
    explicit FakeTallyPortFactory(std::shared_ptr<FakeSerialLog> log) : log_(std::move(log)) {}
    std::unique_ptr<SerialLines> make() const override { return std::make_unique<FakeSerialLines>(log_); }

private:
    std::shared_ptr<FakeSerialLog> log_;
};
