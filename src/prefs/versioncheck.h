#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the update server once whether a newer version exists and, when one is
// named, offers its download page or to skip it. Keeps itself alive while its
// request runs and goes away once the reply has been handled.
class VersionCheck : public QObject {
    Q_OBJECT

public:
    // `server` holds the scheme, host and port of the update server
    // ("https://updates.example.org"); with no host no request is sent.
    explicit VersionCheck(const QUrl& server, QObject* parent = nullptr);

    QString programNumber;
    QString version;
    QString OS;
    QString osVersion;
    QString downloadUrl;
    // What became of the check, in words; also written to the log.
    QString outcome;

    // Starts the request and returns at once.
    void CheckForLatestVersion(qint64 programNumber, const QString& downloadUrl);
    // A reply that has arrived whole: its address, HTTP status and body.
    void Event_PageReceived(const QString& url, int httpStatus, const QByteArray& body);

    // The request's fields, each cut to its width.
    static QString ProgramNumberField(qint64 programNumber);
    static QString VersionField(int major, int minor, int bug, qint64 lastUpdateCheckVersion);
    // "12" gives 1200, "10.9" 1009.
    static QString OsVersionField(const QString& productVersion);
    // The version the reply offers, or the empty text with `why` saying
    // why nothing is offered.
    static QString OfferedVersion(int httpStatus, const QByteArray& body, QString* why);

    // Replies longer than this are not read and offer nothing.
    static constexpr qint64 maxBodyBytes = 1024;

signals:
    // The check is over, with or without a reply; the object goes away next.
    void finished();

private:
    void ReplyFinished(QNetworkReply* reply);
    void Finish(const QString& what, QtMsgType level = QtInfoMsg);

    QUrl server_;
    QNetworkAccessManager* network_;
    QByteArray body_;
    bool tooLarge_ = false;
};
