#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QSize;
class QWidget;

// The frame every small utility window shares: the program's menu bar above
// a panel of fixed size that holds the controls, and a place in the window
// stack so the Close Window command and the menus find it.
class UtilityWindowFrame {
public:
    // Makes a document window of `window`, fixed to `contentSize` under its
    // menu bar; `content` becomes the panel the controls are placed on.
    static void install(QDialog* window, QWidget* content, const QSize& contentSize, bool closeBox);

    // Names a control after its field and puts it at its place on the panel.
    template <typename Control> static Control* place(Control* control, const char* name, const QRect& geometry)
    {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(geometry);
        return control;
    }
};
