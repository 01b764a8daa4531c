/*
 * Shows Qt's modal choosers for saving, opening and picking a folder, starting in the home folder.
 * A cancelled dialog gives an empty string, so callers test the result with isEmpty.
 */
#include "platform/ui/filedialogs.h"

#include <QDir>
#include <QFileDialog>

QString QtFileDialogs::SaveFile(const QString& filter, const QString& proposedName, const QString& title)
{
    // The joined path sets both the starting folder and the suggested name; filePath returns an
    // absolute proposedName unchanged, which then replaces the home folder.
    QFileDialog dialog(nullptr, title, QDir::home().filePath(proposedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty title keeps Qt's own label for the name field.
    if (!title.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialogs::OpenFile(const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, QString(), QDir::homePath(), filter);
}

QString QtFileDialogs::SelectFolder(const QString& title, const QString& prompt, const QString& actionCaption)
{
    QFileDialog dialog(nullptr, title, QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    dialog.setLabelText(QFileDialog::Accept, actionCaption);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
