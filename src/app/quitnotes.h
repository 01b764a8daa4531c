#pragma once

#include "platform/ui/messageboxes.h"

#include <QString>
#include <QStringList>

// The message boxes of a quit that no one watches (SIGTERM, the end of the
// session): nothing waits for a click. The texts are kept in a note that the
// next start shows once.
class QuitNotes : public MessageBoxes {
public:
    static inline const QString noteName = QStringLiteral("VelmoraQuitNotes");

    void Show(const QString& text) override { texts_ << text; }
    // No one can answer: the default button stands.
    Answer Ask(const QString& text, const QString&, const QString&, const QString&) override
    {
        texts_ << text;
        return Answer::Default;
    }
    const QStringList& texts() const { return texts_; }

    // Writes the texts into the first of `folders` that takes the note; true
    // when there was nothing to write or it was written.
    bool keep(const QStringList& folders) const;

    // The notes an earlier quit kept in `folders`, as one text to show
    // (empty when there are none); the notes are removed.
    static QString takeKept(const QStringList& folders);

private:
    QStringList texts_;
};
