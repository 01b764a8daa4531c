#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The program under test, started as an operator starts it, under an
// open-file limit, with its stderr kept (and passed on) for what its test
// hook reports.
class Program {
public:
    static constexpr int FdLimit = 1024;

    Program(const QString& path, const QProcessEnvironment& environment);
    ~Program();
    void start(const QStringList& arguments = {});
    bool running() const;
    qint64 pid() const;
    // Ends it as a desktop session does, killing it if it does not end.
    void stop();

    struct StallCounts {
        qint64 underflows = -1;
        qint64 starved = -1;
    };
    // The engine's counts the stall hook reported last, `when` ("before" or "after") a stall.
    StallCounts lastStallCounts(const QString& when) const;

private:
    QString path_;
    QProcess process_;
    QByteArray errors_;
};
