#include "platform/ui/messageboxes.h"

#include "common/logcategories.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Said before the box waits, for whoever looks into the program from outside
// (a test that must act while a box is open) to know it is waiting.
void waitForAnswer(QMessageBox& box)
{
    qCDebug(dialogLog).noquote() << QStringLiteral("A message box waits for an answer: ") + box.text();
    box.exec();
}

} // namespace

void QtMessageBoxes::Show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    // Texts often carry file names and titles; never let them be taken as markup.
    box.setTextFormat(Qt::PlainText);
    waitForAnswer(box);
}

MessageBoxes::Answer QtMessageBoxes::Ask(const QString& text, const QString& defaultButton, const QString& cancelButton,
                                         const QString& alternateButton)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(defaultButton, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(cancelButton, QMessageBox::RejectRole);
    QPushButton* alternate = box.addButton(alternateButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    waitForAnswer(box);
    if (box.clickedButton() == yes)
        return Answer::Default;
    if (box.clickedButton() == alternate)
        return Answer::Alternate;
    return Answer::Cancel;
}
