#include "playlist/playlistentryeditcutswindow.h"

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
    return std::clamp<qint64>(NumberParser::toInteger(field.text()), std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max());
}

} // namespace

PlaylistEntryEditCutsWindow::PlaylistEntryEditCutsWindow(QWidget* parent)
    : QDialog(parent),
      content(new QWidget(this)),
      StaticText1(UtilityWindowFrame::place(label(content, QStringLiteral("Cut in:")), "StaticText1", {20, 14, 56, 20})),
      StaticText2(
          UtilityWindowFrame::place(label(content, QStringLiteral("Cut out:")), "StaticText2", {20, 48, 56, 20})),
      TextField1(UtilityWindowFrame::place(new QLineEdit(content), "TextField1", {88, 13, 80, 22})),
      TextField2(UtilityWindowFrame::place(new QLineEdit(content), "TextField2", {88, 47, 80, 22})),
      PushButton1(UtilityWindowFrame::place(button(content, QStringLiteral("OK")), "PushButton1", {274, 122, 80, 20})),
      PushButton2(
          UtilityWindowFrame::place(button(content, QStringLiteral("Cancel")), "PushButton2", {20, 122, 80, 20})),
      PushButton3(
          UtilityWindowFrame::place(button(content, QStringLiteral("Delete")), "PushButton3", {147, 122, 80, 20}))
{
    setWindowTitle(QStringLiteral("Edit Cut in/out"));
    UtilityWindowFrame::install(this, content, {374, 162}, true);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &PlaylistEntryEditCutsWindow::PushButton3_Action);
}

void PlaylistEntryEditCutsWindow::init(PlayListWindow* window, quint64 entry, qint64 cutIn, qint64 cutOut)
{
    parentWindow = window;
    entryId = entry;
    TextField1->setText(QString::number(cutIn));
    TextField2->setText(QString::number(cutOut));
}

// Where the entry is now; -1 when it or its playlist is gone.
qint64 PlaylistEntryEditCutsWindow::row() const
{
    return parentWindow ? parentWindow->indexOfEntry(entryId) : -1;
}

void PlaylistEntryEditCutsWindow::PushButton1_Action()
{
    const qint64 cutIn = wholeSeconds(*TextField1);
    const qint64 cutOut = wholeSeconds(*TextField2);
    if (row() >= 0)
        parentWindow->SetCutInOutTimes(row(), cutIn, cutOut);
    close();
}

void PlaylistEntryEditCutsWindow::PushButton2_Action()
{
    close();
}

void PlaylistEntryEditCutsWindow::PushButton3_Action()
{
    EditingQuestion question;
    question.message = QStringLiteral("Do you want to delete this entry from the playlist?");
    question.explanation = QStringLiteral("You will not be able to undo it. ");
    question.actionCaption = QStringLiteral("Delete");
    question.caution = true;
    if (EditingConfirmation::Ask(question) == EditingConfirmation::Answer::Action && row() >= 0)
        parentWindow->deleteRow(row());
    close();
}
