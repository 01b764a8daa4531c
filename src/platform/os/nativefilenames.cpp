/*
 * Converts file names between the system's bytes and QString, and reaches files through names so
 * converted. Decoding turns each byte outside valid UTF-8 into a lone low surrogate, and encoding
 * turns it back; the system calls here get encoded paths, while callers see decoded ones. Both
 * directions share one offset and must change together, or a listed name would no longer open.
 */
#include "platform/os/nativefilenames.h"

#include <dirent.h>
#include <sys/stat.h>

namespace NativeFileNames {

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool continuation(uchar byte, uchar low = 0x80, uchar high = 0xBF)
{
    return byte >= low && byte <= high;
}

// The length of the valid UTF-8 sequence at `s` (no overlong forms, no
// surrogates, nothing above U+10FFFF); 0 when there is none.
int sequenceLength(const uchar* s, qsizetype left)
{
    const uchar lead = s[0];
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(s[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 the second byte starts at A0, which shuts out overlong forms; after ED it ends
        // at 9F, which shuts out encoded surrogates, as they would read like escapes.
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && continuation(s[1], low, high) && continuation(s[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && continuation(s[1], low, high) && continuation(s[2]) && continuation(s[3]) ? 4 : 0;
    }
    return 0;
}

// The unit before decides: D83D DC80 is one character above U+FFFF, so its DC80 is no escape,
// while a DC80 with no high surrogate before it is.
bool isEscape(const QString& name, qsizetype i)
{
    const char16_t unit = name[i].unicode();
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString decode(const QByteArray& bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    const auto* s = reinterpret_cast<const uchar*>(bytes.constData());
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = sequenceLength(s + i, bytes.size() - i);
        if (length == 0) {
            // One byte is escaped and the scan resumes at the next: 61 E9 62 becomes U+0061 U+DCE9
            // U+0062, as E9 lacks its continuation bytes.
            name += QChar(char16_t(escapeBase + s[i]));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return name;
}

QByteArray encode(const QString& name)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscape(name, i))
            continue;
        // Text between escapes is converted as a whole run, which keeps surrogate pairs together.
        bytes += QStringView(name).sliced(runStart, i - runStart).toUtf8();
        bytes += char(name[i].unicode() - escapeBase);
        runStart = i + 1;
    }
    bytes += QStringView(name).sliced(runStart).toUtf8();
    return bytes;
}

bool exists(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(encode(path).constData(), &status) == 0;
}

void forEachEntry(const QString& folder, const std::function<bool(const QString& path)>& visit)
{
    DIR* dir = ::opendir(encode(folder).constData());
    if (!dir)
        return;
    // The root already ends in a slash: its entries read "/etc", not "//etc".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!visit(prefix + decode(name)))
            break;
    }
    ::closedir(dir);
}

} // namespace NativeFileNames
