#pragma once

#include <QUrl>

// Hands a web address or a local file to the desktop's default application.
// Tests record the requests instead of starting a browser or a PDF viewer.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not hand it to any application.
    virtual bool open(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};
