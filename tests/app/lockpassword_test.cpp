/*
 * Checks how a lock password becomes stored text and how typed text is compared with it. hash()
 * makes the stored form, isStoredForm() recognises it and verify() uses the salt and rounds inside
 * it to test a password. The form is five parts split at dollar signs: an empty one, the scheme,
 * the rounds, the salt and the hash, the last two in Base64. An empty text stands for no password.
 */
#include "app/lockpassword.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// PBKDF2-HMAC-SHA256 of "passwd" with the salt "salt" and one round: the
// first 32 bytes of the RFC 7914 test vector.
const QString knownAnswer = QStringLiteral("$pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=");

// The expected value does not come from hash(), so an error shared by hash() and verify() would
// still show. The wrong password differs in its last letter alone.
TEST(LockPassword, VerifiesAgainstAnIndependentlyComputedHash)
{
    EXPECT_TRUE(LockPassword::isStoredForm(knownAnswer));
    EXPECT_TRUE(LockPassword::verify(QStringLiteral("passwd"), knownAnswer));
    EXPECT_FALSE(LockPassword::verify(QStringLiteral("passwe"), knownAnswer));
}

TEST(LockPassword, AHashIsSaltedSlowAndNeverHoldsTheTypedText)
{
    const QString typed = QStringLiteral("Studio \u00e9 42");
    const QString first = LockPassword::hash(typed, LockPassword::tunedIterations());
    const QString second = LockPassword::hash(typed, LockPassword::tunedIterations());
    EXPECT_NE(first, second) << "each hash has its own salt";
    for (const QString& stored : {first, second}) {
        // The text starts with a dollar sign, so part 0 is empty and the scheme is part 1. The
        // size is asserted before the parts are indexed.
        const QStringList parts = stored.split(QLatin1Char('$'));
        ASSERT_EQ(parts.size(), 5) << stored.toStdString();
        EXPECT_EQ(parts[1], QStringLiteral("pbkdf2-sha256"));
        // This is a lower bound and not a fixed number, so tunedIterations() may return different
        // counts.
        EXPECT_GE(parts[2].toInt(), 10000) << "iterations";
        EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 16) << "salt";
        EXPECT_EQ(QByteArray::fromBase64(parts[4].toLatin1()).size(), 32) << "hash";
        EXPECT_FALSE(stored.contains(QStringLiteral("Studio")));
        // The limit is in UTF-8 bytes, not in characters.
        EXPECT_LE(stored.toUtf8().size(), 255) << "fits its text field";
        EXPECT_TRUE(LockPassword::isStoredForm(stored));
    }
}

TEST(LockPassword, OnlyTheSamePasswordMatches)
{
    const QString stored = LockPassword::hash(QStringLiteral("open sesame"), LockPassword::tunedIterations());
    struct Case {
        const char* typed;
        QString stored;
        bool matches;
    };
    // Case and trailing spaces count. With nothing stored, just the empty text matches. A stored
    // text that is not in the stored form matches nothing, not even the same text typed.
    const Case cases[] = {
        {"open sesame", stored, true},
        {"open sesame ", stored, false},
        {"Open sesame", stored, false},
        {"", stored, false},
        {"", QString(), true},
        {"anything", QString(), false},
        {"open sesame", QStringLiteral("open sesame"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LockPassword::verify(QString::fromUtf8(c.typed), c.stored), c.matches)
            << '"' << c.typed << "\" against " << c.stored.toStdString();
}

// The rounds asked for are kept, within what a stored form may hold, so every
// hash verifies.
TEST(LockPassword, AHashKeepsTheRoundsAskedForWithinWhatAStoredFormMayHold)
{
    // Counts below 1 are raised to 1, so 0 and -5 both give 1, while 1000 is kept as asked.
    const struct {
        int asked;
        int kept;
    } cases[] = {{1000, 1000}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        const QString stored = LockPassword::hash(QStringLiteral("pw"), c.asked);
        // value(2) gives an empty text when there are too few parts; that converts to 0 and fails
        // the comparison instead of reading past the list.
        EXPECT_EQ(stored.split(QLatin1Char('$')).value(2).toInt(), c.kept) << c.asked;
        EXPECT_TRUE(LockPassword::verify(QStringLiteral("pw"), stored)) << c.asked;
    }
}

TEST(LockPassword, NoPasswordStaysTheEmptyText)
{
    // Without a password there is no salt or hash to store, which matches verify() accepting an
    // empty text against an empty stored one.
    EXPECT_TRUE(LockPassword::hash(QString(), LockPassword::tunedIterations()).isEmpty());
    EXPECT_FALSE(LockPassword::isStoredForm(QString()));
}

TEST(LockPassword, TextsThatOnlyLookLikeAHashAreNotTheStoredForm)
{
    // A well-formed hash part, so that most cases below break one other part: the scheme, the
    // rounds, the salt, or the text before or after.
    const char* hash32 = "VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
    // Rounds of 2000000000 still fit a 32-bit int, so that case needs an upper limit and not just
    // a failed conversion. The case ending in a second "c2FsdA==" has valid Base64 but a hash part
    // that is too short.
    const QString cases[] = {
        QStringLiteral("secret"),
        QStringLiteral("$pbkdf2-sha256$"),
        QStringLiteral("$pbkdf2-sha1$1$c2FsdA==$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$0$c2FsdA==$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$-5$c2FsdA==$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$2000000000$c2FsdA==$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$1$$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$1$c2FsdA==$c2FsdA=="),
        QStringLiteral("$pbkdf2-sha256$1$c2F*dA==$") + QLatin1String(hash32),
        QStringLiteral("x$pbkdf2-sha256$1$c2FsdA==$") + QLatin1String(hash32),
        QStringLiteral("$pbkdf2-sha256$1$c2FsdA==$") + QLatin1String(hash32) + QStringLiteral("$"),
    };
    for (const QString& text : cases)
        EXPECT_FALSE(LockPassword::isStoredForm(text)) << text.toStdString();
}

} // namespace
