// Feeds arbitrary replies to the update check: the first two bytes are the
// HTTP status, the rest the body. Only a version the reply plainly names, of
// a 2xx reply within the size limit, may be offered.
#include "fuzzcheck.h"
#include "prefs/versioncheck.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = data[0] << 8 | data[1];
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    QString why;
    const QString offered = VersionCheck::OfferedVersion(status, body, &why);
    if (offered.isEmpty()) {
        check(!why.isEmpty());
        return 0;
    }
    check(status >= 200 && status <= 299);
    check(body.size() <= VersionCheck::maxBodyBytes);
    check(offered[0] >= QLatin1Char('0') && offered[0] <= QLatin1Char('9'));
    check(!offered.contains(QLatin1Char(' ')));
    check(QString::fromUtf8(body).startsWith(offered));
    return 0;
}
