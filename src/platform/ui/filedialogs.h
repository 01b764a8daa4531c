#pragma once

#include <QString>

// The modal file choosers. Each returns the chosen path, or the empty text
// when the user cancels. Production shows Qt's dialogs; tests give App their
// own answers.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // `filter` is a dialog filter ("Rack archives (*.arcv);;All files (*)");
    // `title`, when given, is both the dialog's title and its prompt for the name.
    virtual QString SaveFile(const QString& filter, const QString& proposedName, const QString& title = QString()) = 0;
    virtual QString OpenFile(const QString& filter) = 0;
    virtual QString SelectFolder(const QString& title, const QString& prompt, const QString& actionCaption) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    QString SaveFile(const QString& filter, const QString& proposedName, const QString& title = QString()) override;
    QString OpenFile(const QString& filter) override;
    QString SelectFolder(const QString& title, const QString& prompt, const QString& actionCaption) override;
};
