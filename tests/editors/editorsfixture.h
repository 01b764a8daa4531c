/*
 * Shared base for the editor tests: it replaces the application's dialogs with fakes held as
 * members, and cleans up windows after each test. A derived SetUp must call this one first, since
 * rack is null until then.
 */
#pragma once

#include "editors/carteditwindow.h"
#include "rack/rackplaybackfixture.h"
#include "support/fakeeditingconfirmation.h"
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
        confirmation.answer = EditingConfirmation::Answer::Action;
        application->setEditingConfirmation(&confirmation);
    }

    void TearDown() override
    {
        // Dialogs left open by a test are closed and deleted before the base fixture tears down,
        // while the carts they work on still exist.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RackPlaybackTest::TearDown();
    }

    CartEditWindow& openDialog(CartClass& c)
    {
        CartEditWindow::OpenFor(&c);
        return *CartEditWindow::Current();
    }

    // Closed windows wait for a deferred delete that normally needs the event loop. Sending those
    // events here destroys them at once, so the next step runs without them.
    static void releaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    RackWindow* rack = nullptr;
    FakeFileDialogs files;
    FakeEditingConfirmation confirmation;
    FakeColorPicker colors;
};
