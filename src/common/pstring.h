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

// What goes back into a file for `text` that was read as `stored`: the bytes
// as read while the text is still what they show, else the new text in UTF-8.
QByteArray storedForm(const QString& text, const QByteArray& stored);

// The bytes are valid UTF-8 (they decode as UTF-8, not as Latin-1).
bool isUtf8(const QByteArray& bytes);

// `text` in the encoding `like` was read in: Latin-1 when `like` is not UTF-8
// (and `text` fits Latin-1), else UTF-8.
QByteArray encodeLike(const QString& text, const QByteArray& like);

} // namespace PString
