#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// zlib's streams, as the rack archive stores a sound file.
class ZlibStream {
public:
    // `content` as one zlib stream at the best level; empty when zlib fails.
    static QByteArray compressed(const QByteArray& content);
    // Inflates `data` into `out`, never producing more than `expected` bytes,
    // so a tiny stream that claims a huge file cannot fill memory or disk.
    // True when the stream ends after exactly `expected` bytes, all written.
    static bool inflateInto(const QByteArray& data, qint64 expected, QIODevice& out);
};
