/*
 * Sends one request made of short joined fields and reads a small reply whose first word is LATEST
 * or a version number. CheckForLatestVersion fills the fields and starts the request,
 * ReplyFinished passes status and body on, and Event_PageReceived asks the user if OfferedVersion
 * accepts the word. Finish ends the check and schedules deletion, so an object serves one check;
 * body_ and tooLarge_, shared by the two reply handlers, are never reset.
 */
#include "prefs/versioncheck.h"

#include "app/app.h"
#include "common/logcategories.h"
#include "common/numberparser.h"
#include "platform/os/urlopener.h"
#include "platform/ui/messageboxes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <algorithm>
#include <limits>

namespace {

const QString latestVersion = QStringLiteral("this is the latest version");

// A server that accepts the connection and then says nothing must not keep
// the check alive for the rest of the run.
constexpr int transferTimeoutMs = 60000;
// Longer words are cut where the dialog shows them.
constexpr int maxShownVersion = 32;

QString cut(const QString& text, int width)
{
    return text.left(width);
}

} // namespace

VersionCheck::VersionCheck(const QUrl& server, QObject* parent)
    : QObject(parent), server_(server), network_(new QNetworkAccessManager(this))
{}

// Pads with zeros, then keeps the first four characters: 42 gives 0042 and 12345 gives 1234.
QString VersionCheck::ProgramNumberField(qint64 number)
{
    return cut(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')), 4);
}

// The parts are joined without separators, so 5, 2 and 1 give 521. A larger number stored when the
// user skipped a version takes its place: with 530 stored, 530 is sent.
QString VersionCheck::VersionField(int major, int minor, int bug, qint64 lastUpdateCheckVersion)
{
    QString text = QString::number(major) + QString::number(minor) + QString::number(bug);
    if (lastUpdateCheckVersion > text.toLongLong())
        text = QString::number(lastUpdateCheckVersion);
    return cut(text, 3);
}

// A missing or non-numeric part counts as 0, and each is held to 0 to 99 so that it fills two
// digits: 22.04 gives 2204.
QString VersionCheck::OsVersionField(const QString& productVersion)
{
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    const auto twoDigits = [](const QString& part) {
        return QStringLiteral("%1").arg(qBound(0, part.toInt(), 99), 2, 10, QLatin1Char('0'));
    };
    return cut(twoDigits(parts.value(0)) + twoDigits(parts.value(1)), 4);
}

QString VersionCheck::OfferedVersion(int httpStatus, const QByteArray& body, QString* why)
{
    // Only a version the server plainly names is offered: an error page, a
    // captive portal or an empty reply would otherwise be shown as one.
    if (body.size() > maxBodyBytes) {
        *why = QStringLiteral("the reply is longer than %1 bytes; nothing is offered").arg(maxBodyBytes);
        return {};
    }
    if (httpStatus < 200 || httpStatus > 299) {
        *why = QStringLiteral("the server answered with status %1; nothing is offered").arg(httpStatus);
        return {};
    }
    const QString text = QString::fromUtf8(body);
    // Without a space indexOf gives -1, and left(-1) returns the whole text, so a reply of a
    // single word works too.
    const QString word = text.left(text.indexOf(QLatin1Char(' ')));
    if (word == QStringLiteral("LATEST")) {
        *why = latestVersion;
        return {};
    }
    if (word.isEmpty() || word[0] < QLatin1Char('0') || word[0] > QLatin1Char('9')) {
        *why = QStringLiteral("the reply names no version; nothing is offered");
        return {};
    }
    return word.left(maxShownVersion);
}

void VersionCheck::CheckForLatestVersion(qint64 number, const QString& download)
{
    OS = QStringLiteral("L");
    osVersion = OsVersionField(QSysInfo::productVersion());
    downloadUrl = download;
    version = VersionField(App::versionMajor, App::versionMinor, App::versionBug, app().preferences().lastUpdateCheckVersion);
    programNumber = ProgramNumberField(number);
    if (server_.host().isEmpty()) {
        Finish(QStringLiteral("no update server is set; nothing was sent"));
        return;
    }
    QUrl url = server_;
    url.setPath(QStringLiteral("/version/versionb.html"));
    // Program number 42, version 521 and system version 22.04 give p=0042521L2204.
    url.setQuery(QStringLiteral("p=") + programNumber + version + OS + osVersion);
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Reading stops one byte past the limit, which is enough to prove the reply too long: with
        // 1000 bytes held, at most 25 more are taken.
        body_ += reply->read(maxBodyBytes + 1 - body_.size());
        if (body_.size() > maxBodyBytes && !tooLarge_) {
            // The flag is set first because abort() can emit finished before it returns, and
            // ReplyFinished must already see it.
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ReplyFinished(reply); });
}

void VersionCheck::ReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came, as when the connection fails. An oversized reply
    // skips this test, since it was aborted on purpose and is reported by its length.
    if (!tooLarge_ && !status.isValid()) {
        Finish(QStringLiteral("no reply: ") + reply->errorString(), QtWarningMsg);
        return;
    }
    // Collects what is left since the last readyRead, under the same limit; an aborted reply is
    // closed and has nothing more to read.
    if (!tooLarge_)
        body_ += reply->read(maxBodyBytes + 1 - body_.size());
    Event_PageReceived(reply->url().toString(), status.toInt(), body_);
}

void VersionCheck::Event_PageReceived(const QString& url, int httpStatus, const QByteArray& body)
{
    Q_UNUSED(url);
    QString why;
    const QString word = OfferedVersion(httpStatus, body, &why);
    if (word.isEmpty()) {
        // The text itself tells the normal answer from a failure, so OfferedVersion must return
        // latestVersion unchanged.
        Finish(why, why == latestVersion ? QtInfoMsg : QtWarningMsg);
        return;
    }
    // Without its dots 5.3.0 becomes 530, the form that VersionField compares and sends in later
    // checks.
    const QString digits = QString(word).remove(QLatin1Char('.'));
    const MessageBoxes::Answer answer = app().messages().Ask(
        QStringLiteral("A new version of this program, ") + word
            + QStringLiteral(", is now available. Would you like your web browser to open the download page so you "
                             "can get a copy?"),
        QStringLiteral("Yes"), QStringLiteral("Not Now"), QStringLiteral("Skip This Version"));
    switch (answer) {
    case MessageBoxes::Answer::Default: {
        const QUrl page(downloadUrl);
        if (!page.isValid() || page.isEmpty() || !app().urls().open(page))
            app().messages().Show(QStringLiteral("The download page could not be opened."));
        Finish(word + QStringLiteral(" is offered; the download page was asked for"));
        break;
    }
    case MessageBoxes::Answer::Cancel:
        Finish(word + QStringLiteral(" is offered; not now"));
        break;
    case MessageBoxes::Answer::Alternate:
        app().setPreference(&Preferences::lastUpdateCheckVersion,
                            std::clamp<qint64>(NumberParser::toInteger(digits), 0, std::numeric_limits<qint32>::max()));
        Finish(word + QStringLiteral(" is offered; skipped"));
        break;
    }
}

void VersionCheck::Finish(const QString& what, QtMsgType level)
{
    outcome = what;
    if (level == QtWarningMsg)
        qCWarning(updateCheckLog).noquote() << "Update check:" << what;
    else
        qCInfo(updateCheckLog).noquote() << "Update check:" << what;
    // Receivers connected directly can still read outcome here, as deleteLater waits for the event
    // loop.
    emit finished();
    deleteLater();
}
