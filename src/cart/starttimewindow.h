#pragma once

#include <QDialog>
#include <QPointer>
#include <QtGlobal>

class CartClass;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Set Start Time" prompt: the operator types where a cart is to start,
// in minutes and seconds or in seconds, and the cart is cued there, paused.
// Not modal; at most one is open.
class StartTimeWindow : public QDialog {
    Q_OBJECT

public:
    // The open prompt, or a new one, shown.
    static StartTimeWindow* Instance();

    // With a cart, the prompt cues that cart; with none it closes.
    void init(CartClass* cart);

    // OK: cues the cart at the typed time and closes.
    void OKButton_Action();
    // Cancel: closes; the cart is not touched.
    void CancelButton_Action();

    // Seconds for the typed text: "M:S" (anything after a second colon
    // ignored) or "S"; each part's number cut toward zero; never refused.
    static qint64 StartTimeFromText(const QString& text);

    void reject() override;

    QPointer<CartClass> theCart;

private:
    StartTimeWindow();

    QWidget* content;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* StartTimeLabel;
    QLineEdit* EditStartTime;
};
