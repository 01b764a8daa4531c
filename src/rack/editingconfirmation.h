#pragma once

#include <QString>
#include <functional>

// The modal question of a rack editing command: a message, an explanation and
// up to three buttons (action, alternate, cancel).
struct EditingQuestion {
    QString message;
    QString explanation;
    QString actionCaption;
    QString alternateCaption; // empty: the alternate button is hidden
    bool caution = false; // the caution icon
    bool cancelIsDefault = false; // else the platform's default button
};

// Asks the question and waits for the answer. Production shows a Qt message
// box; tests install an answerer.
class EditingConfirmation {
public:
    enum class Answer { Action, Alternate, Cancel };
    using Answerer = std::function<Answer(const EditingQuestion&)>;

    static Answer Ask(const EditingQuestion& question);
    // An empty answerer goes back to the message box.
    static void install(Answerer answerer);

private:
    static Answer AskWithMessageBox(const EditingQuestion& question);
};
