#pragma once

#include "editors/carteditwindow.h"
#include "rack/editingconfirmation.h"
#include "rack/rackplaybackfixture.h"
#include "support/fakefiledialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

// A quiet rack 0 whose carts the editing dialogs work on, with the Clear
// question, the colour picker and the file dialog answered by the test.
class EditorsTest : public RackPlaybackTest {
protected:
    void SetUp() override
    {
        RackPlaybackTest::SetUp();
        rack = &quietRack(0);
        application->setFileDialogs(&files);
        application->setColorPicker(&colors);
        EditingConfirmation::install([this](const EditingQuestion& question) {
            questions << question;
            return answer;
        });
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditingConfirmation::install(nullptr);
        RackPlaybackTest::TearDown();
    }

    CartEditWindow& openDialog(CartClass& c)
    {
        CartEditWindow::OpenFor(&c);
        return *CartEditWindow::Current();
    }

    static void releaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    RackWindow* rack = nullptr;
    FakeFileDialogs files;
    QList<EditingQuestion> questions;
    EditingConfirmation::Answer answer = EditingConfirmation::Answer::Action;
    FakeColorPicker colors;
};
