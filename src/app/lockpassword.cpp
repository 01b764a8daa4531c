/*
 * Turns a typed password into a self-describing text and checks later attempts against it. `hash`
 * writes the round count and salt beside the derived bytes; `verify` reads them back through
 * `parse` and repeats the same derivation, so texts made with different round counts keep working.
 * `tunedIterations` only suggests a count and changes nothing that is already stored.
 */
#include "app/lockpassword.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

const QString marker = QStringLiteral("pbkdf2-sha256");
constexpr int saltLength = 16;
constexpr int hashLength = 32;
// The length of the timing probe and the floor of the tuned count only: `hash` and `parse` accept
// counts down to 1.
constexpr int minIterations = 10'000;
// Also bounds what a stored form may ask for, so a damaged file can't make a
// check run for minutes.
constexpr int maxIterations = 10'000'000;
constexpr qint64 targetNanoseconds = 50'000'000;

struct StoredForm {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray derive(const QString& typed, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt, iterations, hashLength);
}

// Stops at the first invalid character instead of skipping it, and refuses an empty result, so a
// missing salt or hash never passes.
std::optional<QByteArray> strictBase64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// The leading `$` yields an empty first part: `$pbkdf2-sha256$20000$salt$hash` splits into "", the
// marker, "20000", the salt and the hash, hence five parts. The salt may have any length but zero;
// the hash must be exactly 32 bytes.
std::optional<StoredForm> parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != marker)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[2].toInt(&ok);
    if (!ok || iterations < 1 || iterations > maxIterations)
        return std::nullopt;
    const auto salt = strictBase64(parts[3]);
    const auto hash = strictBase64(parts[4]);
    if (!salt || !hash || hash->size() != hashLength)
        return std::nullopt;
    return StoredForm{iterations, *salt, *hash};
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all bytes without leaving early, so the time taken does not
    // tell where the first mismatch lies.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString LockPassword::hash(const QString& typed, int requestedIterations)
{
    if (typed.isEmpty())
        return {};
    QByteArray salt(saltLength, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // Within what a stored form may hold, so the result always verifies.
    const int iterations = std::clamp(requestedIterations, 1, maxIterations);
    return QLatin1Char('$') + marker + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(derive(typed, salt, iterations).toBase64());
}

bool LockPassword::verify(const QString& typed, const QString& stored)
{
    // No stored password matches only an empty entry; an empty entry never matches a stored one.
    if (stored.isEmpty())
        return typed.isEmpty();
    const auto form = parse(stored);
    if (!form || typed.isEmpty())
        return false;
    return equalInConstantTime(derive(typed, form->salt, form->iterations), form->hash);
}

bool LockPassword::isStoredForm(const QString& text)
{
    return parse(text).has_value();
}

int LockPassword::tunedIterations()
{
    static const int tuned = [] {
        const QByteArray salt(saltLength, 'x');
        QElapsedTimer timer;
        timer.start();
        derive(QStringLiteral("probe"), salt, minIterations);
        // At least 1, since the next line divides by it.
        const qint64 elapsed = std::max<qint64>(timer.nsecsElapsed(), 1);
        // Scales the probe linearly: if 10,000 rounds took 5,000,000 ns, the result is 10,000 *
        // 50,000,000 / 5,000,000 = 100,000 rounds. The product is computed in 64 bits, as it would
        // not fit an int.
        const qint64 scaled = minIterations * targetNanoseconds / elapsed;
        return static_cast<int>(std::clamp<qint64>(scaled, minIterations, maxIterations));
    }();
    return tuned;
}
