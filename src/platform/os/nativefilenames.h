#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// File names as the system gives them: bytes, mostly UTF-8 but not always.
// Qt turns a name that is not UTF-8 into U+FFFD and can then neither open
// nor list that file again. Here every byte that is not part of valid UTF-8
// becomes one of the lone surrogates U+DC80..U+DCFF, which decoded text never
// holds, so the name goes back to the system byte for byte. Valid UTF-8 reads
// exactly as Qt reads it.
namespace NativeFileNames {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);

// Something, followed through links, is at `path`.
bool exists(const QString& path);

// The full paths of the entries of `folder` ("." and ".." left out), names
// that are not UTF-8 included, until `visit` returns false.
void forEachEntry(const QString& folder, const std::function<bool(const QString& path)>& visit);

} // namespace NativeFileNames
