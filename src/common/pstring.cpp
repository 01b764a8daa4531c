/*
 * Moves text between its stored bytes and its display form, taking bytes as UTF-8 when they
 * validate and as Latin-1 otherwise, which has a character for every byte.
 */
#include "common/pstring.h"

#include <QStringDecoder>

namespace PString {

QByteArray fit(const QByteArray& bytes, int limit)
{
    if (limit <= 0)
        return {};
    if (bytes.size() <= limit)
        return bytes;
    // With limit 2 and the bytes 61 C3 A9, bytes[2] is a continuation byte, so `end` drops to 1
    // and only the first character is kept.
    int end = limit;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (end > 0 && (static_cast<quint8>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

QString decode(const QByteArray& bytes)
{
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray encode(const QString& text)
{
    return text.toUtf8();
}

QByteArray storedForm(const QString& text, const QByteArray& stored)
{
    return decode(stored) == text ? stored : encode(text);
}

QByteArray encodeLike(const QString& text, const QByteArray& like)
{
    const QByteArray latin1 = text.toLatin1();
    if (isUtf8(like) || QString::fromLatin1(latin1) != text)
        return encode(text);
    return latin1;
}

} // namespace PString
