#pragma once

#include "editors/carteditwindow.h"
#include "editors/colorchooser.h"
#include "platform/ui/filedialogs.h"
#include "rack/editingconfirmation.h"
#include "rack/rackplaybackfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

// Open-file answers the test sets.
class AnsweringFileDialogs : public FileDialogs {
public:
    QString SaveFile(const QString&, const QString&) override { return {}; }
    QString OpenFile(const QString&) override { return openAnswer; }
    QString SelectFolder(const QString&, const QString&, const QString&) override { return {}; }
    QString openAnswer;
};

// A quiet rack 0 whose carts the editing dialogs work on, with the Clear
// question, the colour picker and the file dialog answered by the test.
class EditorsTest : public RackPlaybackTest {
protected:
    void SetUp() override
    {
        RackPlaybackTest::SetUp();
        rack = &quietRack(0);
        FileDialogs::install(&files);
        EditingConfirmation::install([this](const EditingQuestion& question) {
            questions << question;
            return answer;
        });
        ColorChooser::install([this](const QColor&, const QString& prompt) {
            colorPrompts << prompt;
            return pickedColor;
        });
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ColorChooser::install(nullptr);
        EditingConfirmation::install(nullptr);
        FileDialogs::install(nullptr);
        RackPlaybackTest::TearDown();
    }

    CartEditWindow& openDialog(CartClass& c)
    {
        CartEditWindow::OpenFor(&c);
        return *CartEditWindow::Current();
    }

    static void releaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    RackWindow* rack = nullptr;
    AnsweringFileDialogs files;
    QList<EditingQuestion> questions;
    EditingConfirmation::Answer answer = EditingConfirmation::Answer::Action;
    QStringList colorPrompts;
    std::optional<QColor> pickedColor;
};
