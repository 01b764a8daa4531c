#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QStringList>
#include <QWidget>

// A drag from another program over `target`, as a file manager sends it:
// enter, move and drop, offering a copy or a move and proposing the move
// (Shift held). Each answer as the source learns it, "copy|copy|copy", with
// "ignored" for one refused.
inline std::string answersToAMoveProposal(QWidget& target, const QMimeData& data)
{
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QDragMoveEvent move(at.toPoint(), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QStringList answers;
    for (QDropEvent* event : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        if (event->dropAction() != Qt::MoveAction)
            return "the source did not propose a move";
        QCoreApplication::sendEvent(&target, event);
        if (!event->isAccepted())
            answers << QStringLiteral("ignored");
        else if (event->dropAction() == Qt::CopyAction)
            answers << QStringLiteral("copy");
        else if (event->dropAction() == Qt::MoveAction)
            answers << QStringLiteral("move");
        else
            answers << QStringLiteral("other");
    }
    return answers.join(u'|').toStdString();
}
