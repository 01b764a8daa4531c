#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A null sink of the test's own on the sound server, loaded with pactl and
// unloaded again when it goes; its description is the device name menus show.
class PrivateNullSink {
public:
    PrivateNullSink(const QString& stem, const QString& description)
        : name_(QStringLiteral("%1_%2").arg(stem).arg(QCoreApplication::applicationPid())), description_(description)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            return;
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name_,
                     QStringLiteral("sink_properties=device.description=\"%1\"").arg(description_)});
        if (pactl.waitForFinished(5000) && pactl.exitCode() == 0)
            module_ = QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    }
    ~PrivateNullSink()
    {
        if (!module_.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    PrivateNullSink(const PrivateNullSink&) = delete;
    PrivateNullSink& operator=(const PrivateNullSink&) = delete;

    bool loaded() const { return !module_.isEmpty(); }
    QString name() const { return name_; }
    QString description() const { return description_; }

private:
    QString name_, description_, module_;
};
