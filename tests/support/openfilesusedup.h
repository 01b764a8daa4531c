#pragma once

#include "platform/os/openfiles.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <vector>

// While it lives the process may open only `spare` more descriptors: the
// open-file limit is lowered a little above those in use and the rest of
// the room is taken up. The limit and the room come back when it goes.
class OpenFilesUsedUp {
public:
    explicit OpenFilesUsedUp(int spare) : limit_(OpenFiles::limit())
    {
        const qint64 openNow = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        OpenFiles::setLimit(openNow + 32);
        for (;;) {
            auto file = std::make_unique<QFile>(QStringLiteral("/dev/null"));
            if (!file->open(QIODevice::ReadOnly))
                break;
            held_.push_back(std::move(file));
        }
        for (int i = 0; i < spare && !held_.empty(); ++i)
            held_.pop_back();
    }
    ~OpenFilesUsedUp() { giveBack(); }

    // True when the room was taken up at all.
    bool holding() const { return !held_.empty(); }

    void giveBack()
    {
        held_.clear();
        OpenFiles::setLimit(limit_);
    }

private:
    qint64 limit_;
    std::vector<std::unique_ptr<QFile>> held_;
};
