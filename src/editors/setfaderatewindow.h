#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Sets one fade rate on every cart of every rack whose window is showing.
// Not modal, at most one open; Return is OK, Escape does nothing and the
// close box closes without applying. The rate is read only when OK is pressed.
class SetFadeRateWindow : public QDialog {
    Q_OBJECT

public:
    explicit SetFadeRateWindow(QWidget* parent = nullptr);

    // The open window brought to the front, or a new one with an empty field;
    // none while changes are locked.
    static SetFadeRateWindow* ShowShared();

    void OKButton_Action();
    void CancelButton_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The panel under the menu bar that holds the controls; made first.
    QWidget* content_;

public:
    QLabel* FadeRateLabel;
    QLineEdit* EditFadeRate;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    QPushButton* NewButton(const char* name, const QString& caption, const QRect& geometry);
};
