#pragma once

#include <QString>

// The stored form of the settings-lock password: a salted, slow one-way hash
// written as `$pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>`, so
// that neither the preferences file nor memory ever holds the typed text.
// The empty text stands for no password in both forms.
class LockPassword {
public:
    // The stored form of a typed password, with a fresh salt, hashed in
    // `iterations` rounds (App's `lockPasswordIterations`).
    static QString hash(const QString& typed, int iterations);
    // Whether the typed password is the one `stored` was made from.
    static bool verify(const QString& typed, const QString& stored);
    // Whether `text` is a well-formed stored form (anything else read from a
    // file is an old password kept as typed).
    static bool isStoredForm(const QString& text);
    // As many rounds as take about 50 ms here; measured once per process.
    static int tunedIterations();
};
