/*
 * Loads the bundled pictures and the PDF from Qt's compiled-in resources and keeps them in
 * function-local statics. Each picture function lends its own static image to one shared loader,
 * which registers the resources before opening the file.
 */
#include "app/velmoraresources.h"

#include <QFile>

// The resources are compiled into the core library; a static library keeps
// them only when something refers to them. Outside any namespace, as the
// macro declares its function in the enclosing one.
static void InitVelmoraResources()
{
    // The initializer of a local static runs once, even when several threads arrive together.
    static const bool done = [] {
        Q_INIT_RESOURCE(velmora);
        return true;
    }();
    Q_UNUSED(done);
}

namespace VelmoraResources {

namespace {

QImage WhiteIsTransparent(const QImage& picture)
{
    QImage clear = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y) {
        // The cast relies on the conversion to ARGB32, 32 bits per pixel. scanLine detaches shared
        // data, so the source picture stays unchanged.
        auto* line = reinterpret_cast<QRgb*>(clear.scanLine(y));
        // The mask ignores alpha and matches exact white: 0xffffffff becomes 0, 0xfffefefe stays.
        for (int x = 0; x < clear.width(); ++x)
            if ((line[x] & 0xffffff) == 0xffffff)
                line[x] = 0;
    }
    return clear;
}

QImage Picture(QImage& cache, const char* file, bool whiteTransparent)
{
    if (!cache.isNull())
        return cache;
    InitVelmoraResources();
    const QImage picture(QStringLiteral(":/") + QString::fromLatin1(file));
    // A failed load leaves the cache null, which is what lets a later call load again.
    if (!picture.isNull())
        cache = whiteTransparent ? WhiteIsTransparent(picture) : picture;
    return cache;
}

} // namespace

QByteArray _x_VelmoraDocs()
{
    static bool loaded = false;
    static QByteArray permaText;
    if (loaded)
        return permaText;
    // Set before the read, so a failed open counts too.
    loaded = true;
    InitVelmoraResources();
    QFile document(QStringLiteral(":/Velmora Docs.pdf"));
    if (document.open(QIODevice::ReadOnly))
        permaText = document.readAll();
    return permaText;
}

QImage _x_playbutton()
{
    static QImage cache;
    return Picture(cache, "playbutton.gif", true);
}

QImage _x_stopbutton()
{
    static QImage cache;
    return Picture(cache, "stopbutton.gif", true);
}

QImage _x_pausebutton()
{
    static QImage cache;
    return Picture(cache, "pausebutton.gif", true);
}

QImage _x_skipnextbutton()
{
    static QImage cache;
    return Picture(cache, "skipnextbutton.gif", true);
}

QImage _x_skippreviousbutton()
{
    static QImage cache;
    return Picture(cache, "skippreviousbutton.gif", true);
}

QImage _x_loopbutton()
{
    static QImage cache;
    return Picture(cache, "loopbutton.gif", true);
}

QImage _x_velmoraicon64()
{
    static QImage cache;
    return Picture(cache, "velmoraicon64.jpg", false);
}

} // namespace VelmoraResources
