#include "platform/ui/messageboxes.h"

#include <QMessageBox>

void QtMessageBoxes::Show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    // Texts often carry file names and titles; never let them be taken as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
