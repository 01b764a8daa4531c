/*
 * Answers a file-choosing request with a Qt file dialog and packs the choice as script values. The
 * request alone drives the dialog; the script text is not run. configure translates the mode and
 * options into dialog settings, execute shows the dialog and wraps each chosen path with fileUrl,
 * and a cancel comes back as error entries.
 */
#include "platform/ui/dialogscriptrunner.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>

namespace {

bool choosesMany(int mode)
{
    return mode == 3 || mode == 4;
}

bool choosesFolders(int mode)
{
    return mode == 2 || mode == 4;
}

void applyTypeFilter(QFileDialog& dialog, const QString& types)
{
    if (types.isEmpty())
        return;
    // A known MIME type name filters by that type; other text is taken as a suffix, so "xyz"
    // becomes "*.xyz".
    if (QMimeDatabase().mimeTypeForName(types).isValid())
        dialog.setMimeTypeFilters({types});
    else
        dialog.setNameFilter(QStringLiteral("*.") + types);
}

// Qt's folder chooser takes one folder; its own, non-native view lets the
// list select several.
void allowSeveralFolders(QFileDialog& dialog)
{
    // Set before the search below, as the item views it looks for belong to Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void configure(QFileDialog& dialog, const DialogRequest& request)
{
    if (!request.prompt.isEmpty())
        dialog.setWindowTitle(request.prompt);
    if (!request.defaultFolder.isEmpty())
        dialog.setDirectory(request.defaultFolder);
    // Saving returns early, so the type filter and the hidden-files option do not apply to it.
    if (request.mode == 1) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.defaultName.isEmpty())
            dialog.selectFile(request.defaultName);
        return;
    }
    // Added to the filter the dialog has, since setFilter replaces the whole set.
    if (request.invisibleFiles)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (choosesFolders(request.mode)) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (choosesMany(request.mode))
            allowSeveralFolders(dialog);
        return;
    }
    dialog.setFileMode(choosesMany(request.mode) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    applyTypeFilter(dialog, request.types);
}

ScriptDescriptor fileUrl(const QString& path)
{
    return {"furl", QUrl::fromLocalFile(path).toEncoded(), {}};
}

} // namespace

std::optional<ScriptDescriptor> QtDialogScriptRunner::execute(const QString& script, const DialogRequest& request,
                                                              ErrorEntries& errors)
{
    Q_UNUSED(script);
    QFileDialog dialog;
    configure(dialog, request);
    const QStringList chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    if (chosen.isEmpty()) {
        errors = {{QStringLiteral("errorNumber"), QStringLiteral("-128")},
                  {QStringLiteral("errorMessage"), QStringLiteral("User canceled.")}};
        return std::nullopt;
    }
    // The mode decides the shape, not the number chosen: one file picked in mode 3 still gives a
    // list, with numberOfItems 1, while mode 0 gives a bare value with numberOfItems 0.
    if (!choosesMany(request.mode))
        return fileUrl(chosen.constFirst());
    ScriptDescriptor list{"list", {}, {}};
    for (const QString& path : chosen)
        list.items << fileUrl(path);
    return list;
}
