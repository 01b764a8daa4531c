#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct ScriptDescriptor;

// Asks the user for a file to open, a name to save under, several files, a
// folder or several folders through a one-line dialog script. The options
// stay set from one choice to the next. A file is an absolute path; the
// empty text is none.
class ScriptedFileDialog {
public:
    QString Prompt;
    QString Types;
    bool InvisibleFiles = false;
    QString DefaultName;
    QString defaultFolder;

    QString OpenFile();
    QString saveFile();
    // None when the dialog was cancelled or failed; else a list, perhaps empty.
    std::optional<QStringList> OpenFiles();
    QString ChooseFolder();
    std::optional<QStringList> ChooseFolders();

    // The script of a choice kind (0 to 4) for the options set now.
    QString Script(int mode) const;
    // `folder` in the colon-separated form the script's alias clause takes:
    // the volume name, then the components, joined by colons.
    static QString ColonPath(const QString& folder);

    std::optional<QStringList> showDialog(int mode);
    // The file a result value names; none for a value that names no file.
    static QString getFolderitem(const ScriptDescriptor& descriptor);

private:
    QString FirstOf(int mode);
};
