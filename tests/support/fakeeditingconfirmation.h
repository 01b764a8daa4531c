#pragma once

#include "rack/editingconfirmation.h"

#include <QList>

// Records every question, once given to the App, and gives the answer the
// test set.
class FakeEditingConfirmation : public EditingConfirmation {
public:
    Answer Ask(const EditingQuestion& question) override
    {
        questions << question;
        return answer;
    }
    QList<EditingQuestion> questions;
    Answer answer = Answer::Cancel;
};
