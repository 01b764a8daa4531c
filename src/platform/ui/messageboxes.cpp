#include "platform/ui/messageboxes.h"

#include <QMessageBox>
#include <QPushButton>

void QtMessageBoxes::Show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    // Texts often carry file names and titles; never let them be taken as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBoxes::Answer QtMessageBoxes::Ask(const QString& text, const QString& defaultButton,
                                         const QString& cancelButton, const QString& alternateButton)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(defaultButton, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(cancelButton, QMessageBox::RejectRole);
    QPushButton* alternate = box.addButton(alternateButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Default;
    if (box.clickedButton() == alternate)
        return Answer::Alternate;
    return Answer::Cancel;
}
