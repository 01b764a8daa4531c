/*
 * Runs the program as a child process and keeps its stderr, which is searched later for stall
 * reports. The constructor sets environment, output and file limit, so they are in place before
 * start launches anything; destruction stops the child.
 */
#include "program.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

Program::Program(const QString& path, const QProcessEnvironment& environment) : path_(path)
{
    process_.setProcessEnvironment(environment);
    process_.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&process_, &QProcess::readyReadStandardError, [this] {
        const QByteArray bytes = process_.readAllStandardError();
        errors_ += bytes;
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    });
    // Runs in the child before the program is loaded, so the bench keeps its own limit. The soft
    // limit may not exceed the hard one: a hard limit of 512 gives 512, not 1024.
    process_.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(FdLimit, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    });
}

Program::~Program()
{
    stop();
}

void Program::start(const QStringList& arguments)
{
    process_.start(path_, arguments);
    process_.waitForStarted(10000);
}

bool Program::running() const
{
    return process_.state() == QProcess::Running;
}

qint64 Program::pid() const
{
    return process_.processId();
}

void Program::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(30000))
        process_.kill();
    process_.waitForFinished(5000);
}

Program::StallCounts Program::lastStallCounts(const QString& when) const
{
    const QRegularExpression line(QStringLiteral("stall %1: server underflows (\\d+), starved periods (\\d+)").arg(when));
    StallCounts counts;
    QRegularExpressionMatchIterator matches = line.globalMatch(QString::fromLocal8Bit(errors_));
    // Each match overwrites the one before, so the latest report wins; with no match both counts
    // stay -1.
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        counts = {match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    }
    return counts;
}
