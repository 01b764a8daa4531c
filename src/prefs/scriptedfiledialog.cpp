/*
 * Asks the user for files or folders by composing a dialog script from the object's settings and
 * running it through the app's script runner. The public calls differ only in the mode number they
 * pass: showDialog() has Script() write the command, runs it and turns the returned descriptors
 * into local paths. Calls for one item reduce the result to a single path, empty if there is none;
 * calls for several keep a failed run, nullopt, apart from an empty list.
 */
#include "prefs/scriptedfiledialog.h"

#include "app/app.h"
#include "common/logcategories.h"
#include "platform/ui/dialogscriptrunner.h"

#include <QDir>
#include <QUrl>

namespace {

// Linux has one tree of folders; it stands where the script expects a volume.
const QString rootVolumeName = QStringLiteral("Root");

// A value as one script string, whatever it holds.
QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes go first; otherwise those added for the quotes would be doubled in turn. The
    // text a"b becomes a\"b inside the outer quotes.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString ScriptedFileDialog::ColonPath(const QString& folder)
{
    // The path is made absolute and cleaned, and empty parts are skipped: /home/music/ gives
    // Root:home:music, and / gives just Root.
    QStringList components = QDir::cleanPath(QDir(folder).absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    components.prepend(rootVolumeName);
    return components.join(QLatin1Char(':'));
}

// Modes: 0 one file, 1 a name to save under, 2 one folder, 3 several files, 4 several folders.
QString ScriptedFileDialog::Script(int mode) const
{
    QString script;
    if (mode == 1) {
        script = QStringLiteral("choose file name");
        if (!DefaultName.isEmpty())
            script += QStringLiteral(" default name ") + quoted(DefaultName);
    } else if (mode == 2 || mode == 4) {
        script = QStringLiteral("choose folder");
    } else {
        script = QStringLiteral("choose file");
        if (!Types.isEmpty())
            script += QStringLiteral(" of type ") + quoted(Types);
    }
    // The save command gets neither of these options.
    if (mode != 1) {
        if (mode == 3 || mode == 4)
            script += QStringLiteral(" multiple selections allowed Yes");
        if (InvisibleFiles)
            script += QStringLiteral(" invisibles Yes");
    }
    if (!Prompt.isEmpty())
        script += QStringLiteral(" with prompt ") + quoted(Prompt);
    if (!defaultFolder.isEmpty())
        script += QStringLiteral(" default location alias ") + quoted(ColonPath(defaultFolder));
    return script;
}

std::optional<QStringList> ScriptedFileDialog::showDialog(int mode)
{
    // Carries the same settings as the script, in structured form, for the runner to use.
    const DialogRequest request{mode, Prompt, Types, InvisibleFiles, DefaultName, defaultFolder};
    DialogScriptRunner::ErrorEntries errors;
    const std::optional<ScriptDescriptor> result = app().dialogScripts().execute(Script(mode), request, errors);
    if (!result) {
        for (const auto& [key, value] : errors)
            qCInfo(dialogLog).noquote() << key + QLatin1Char(' ') + value;
        return std::nullopt;
    }
    QStringList files;
    const auto add = [&files](const ScriptDescriptor& descriptor) {
        const QString file = getFolderitem(descriptor);
        if (!file.isEmpty())
            files << file;
    };
    // A lone descriptor counts no items and is itself the answer; a list is read from index 1 up
    // to and including its count.
    if (result->numberOfItems() == 0)
        add(*result);
    for (int index = 1; index <= result->numberOfItems(); ++index)
        add(result->descriptorAtIndex(index));
    return files;
}

QString ScriptedFileDialog::getFolderitem(const ScriptDescriptor& descriptor)
{
    // An alias value carries the same URL data here: no other record exists on Linux.
    if (descriptor.descriptorType != "furl" && descriptor.descriptorType != "alis") {
        qCWarning(dialogLog).noquote() << QStringLiteral("Unknown dialog return type: ")
                                              + QString::fromLatin1(descriptor.descriptorType);
        return {};
    }
    if (descriptor.data.isEmpty())
        return {};
    const QUrl url = QUrl::fromEncoded(descriptor.data);
    // A URL that is not a local file gives an empty string, which showDialog() leaves out of its
    // list.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString ScriptedFileDialog::FirstOf(int mode)
{
    const std::optional<QStringList> files = showDialog(mode);
    // A failed run and an empty list both come back as an empty string here.
    return files && !files->isEmpty() ? files->constFirst() : QString();
}

QString ScriptedFileDialog::OpenFile()
{
    return FirstOf(0);
}

QString ScriptedFileDialog::saveFile()
{
    return FirstOf(1);
}

std::optional<QStringList> ScriptedFileDialog::OpenFiles()
{
    return showDialog(3);
}

QString ScriptedFileDialog::ChooseFolder()
{
    return FirstOf(2);
}

std::optional<QStringList> ScriptedFileDialog::ChooseFolders()
{
    return showDialog(4);
}
