#include "common/pstring.h"

#include <QStringDecoder>

namespace PString {

QByteArray fit(const QByteArray& bytes, int limit)
{
    if (limit <= 0)
        return {};
    if (bytes.size() <= limit)
        return bytes;
    int end = limit;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (end > 0 && (static_cast<quint8>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QByteArray encode(const QString& text)
{
    return text.toUtf8();
}

} // namespace PString
