/*
 * Runs the dialog that sets the two cuts of one file entry or deletes the entry. init() stores the
 * playlist and the entry's id and fills the fields; nothing is written until a button is pressed.
 * OK and Delete translate the id into the entry's present row through row() and leave the change
 * itself to the playlist window. All three buttons close the dialog.
 */
#include "playlist/playlistentryeditcutswindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "playlist/playlistwindow.h"
#include "prefs/utilitywindowframe.h"
#include "rack/editingconfirmation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(QWidget* parent, const QString& caption)
{
    return new QPushButton(caption, parent);
}

qint64 wholeSeconds(const QLineEdit& field)
{
    // Parsed numbers beyond the range of int are held at its limits, so 3000000000 becomes
    // 2147483647. Negative numbers within the range pass through unchanged.
    return std::clamp<qint64>(NumberParser::toInteger(field.text()), std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max());
}

} // namespace

PlaylistEntryEditCutsWindow::PlaylistEntryEditCutsWindow(QWidget* parent)
    : QDialog(parent), content(new QWidget(this)),
      CutInLabel(UtilityWindowFrame::place(label(content, QStringLiteral("Cut in:")), "CutInLabel", {20, 14, 56, 20})),
      CutOutLabel(UtilityWindowFrame::place(label(content, QStringLiteral("Cut out:")), "CutOutLabel", {20, 48, 56, 20})),
      CutInField(UtilityWindowFrame::place(new QLineEdit(content), "CutInField", {88, 13, 80, 22})),
      CutOutField(UtilityWindowFrame::place(new QLineEdit(content), "CutOutField", {88, 47, 80, 22})),
      OKButton(UtilityWindowFrame::place(button(content, QStringLiteral("OK")), "OKButton", {274, 122, 80, 20})),
      CancelButton(UtilityWindowFrame::place(button(content, QStringLiteral("Cancel")), "CancelButton", {20, 122, 80, 20})),
      DeleteButton(UtilityWindowFrame::place(button(content, QStringLiteral("Delete")), "DeleteButton", {147, 122, 80, 20}))
{
    setWindowTitle(QStringLiteral("Edit Cut in/out"));
    UtilityWindowFrame::install(this, content, {374, 162}, true);
    // Return pressed in either field therefore acts as OK.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::CancelButton_Action);
    connect(DeleteButton, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::DeleteButton_Action);
}

void PlaylistEntryEditCutsWindow::init(PlayListWindow* window, quint64 entry, qint64 cutIn, qint64 cutOut)
{
    // The id is kept rather than a row number, because a row number would point at another entry
    // once the list is reordered.
    parentWindow = window;
    entryId = entry;
    CutInField->setText(QString::number(cutIn));
    CutOutField->setText(QString::number(cutOut));
}

// Where the entry is now; -1 when it or its playlist is gone.
qint64 PlaylistEntryEditCutsWindow::row() const
{
    return parentWindow ? parentWindow->indexOfEntry(entryId) : -1;
}

void PlaylistEntryEditCutsWindow::OKButton_Action()
{
    const qint64 cutIn = wholeSeconds(*CutInField);
    const qint64 cutOut = wholeSeconds(*CutOutField);
    // The row is looked up at this moment, not when the dialog opened. With -1 the typed cuts are
    // dropped and the dialog still closes.
    if (row() >= 0)
        parentWindow->SetCutInOutTimes(row(), cutIn, cutOut);
    close();
}

void PlaylistEntryEditCutsWindow::CancelButton_Action()
{
    close();
}

void PlaylistEntryEditCutsWindow::DeleteButton_Action()
{
    EditingQuestion question;
    question.message = QStringLiteral("Do you want to delete this entry from the playlist?");
    question.explanation = QStringLiteral("You will not be able to undo it. ");
    question.actionCaption = QStringLiteral("Delete");
    question.caution = true;
    // The order of the two tests matters: the row is looked up only after the question has been
    // answered, since the list may change while it is on screen. An answer other than Action
    // leaves the entry in place, but the dialog closes all the same.
    if (app().editingConfirmation().Ask(question) == EditingConfirmation::Answer::Action && row() >= 0)
        parentWindow->deleteRow(row());
    close();
}
