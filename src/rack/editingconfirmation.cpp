/*
 * Shows a question as a modal message box and turns the clicked button into an Answer.
 */
#include "rack/editingconfirmation.h"

#include <QMessageBox>
#include <QPushButton>

EditingConfirmation::Answer MessageBoxEditingConfirmation::Ask(const EditingQuestion& question)
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(question.message);
    box.setInformativeText(question.explanation);
    box.setIcon(question.caution ? QMessageBox::Warning : QMessageBox::NoIcon);
    QPushButton* action = box.addButton(question.actionCaption, QMessageBox::AcceptRole);
    // Both buttons have the accept role, so the role cannot tell them apart and the pointers are
    // compared after exec().
    QPushButton* alternate = question.alternateCaption.isEmpty()
                                 ? nullptr
                                 : box.addButton(question.alternateCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    if (question.cancelIsDefault)
        box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == action)
        return Answer::Action;
    if (alternate && box.clickedButton() == alternate)
        return Answer::Alternate;
    // Escape and closing the box end here too, so leaving without a choice counts as Cancel.
    return Answer::Cancel;
}
