#pragma once

#include <QByteArray>
#include <QString>

// Texts in the binary files are kept as the raw bytes they were read as, so
// that writing them back changes nothing; they are decoded only for display.
namespace PString {

inline constexpr int maxLength = 255;

// The longest prefix of `bytes` of at most `limit` bytes that does not cut a
// UTF-8 character in two.
QByteArray fit(const QByteArray& bytes, int limit);

// Display form: UTF-8, or Latin-1 when the bytes are not valid UTF-8.
QString decode(const QByteArray& bytes);

// Stored form of new text: UTF-8.
QByteArray encode(const QString& text);

} // namespace PString
