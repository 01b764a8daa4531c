#pragma once

#include "app/menubar.h"
#include "platform/ui/windowstack.h"
#include "rack/rackeditingtools.h"
#include "support/rackfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

// Rack windows with the Racks menu labelled, for the tool windows that
// rename racks and reorder the menu. Tool windows left open go before the
// App, and the rename command is left opening nothing, as it was.
class RackToolTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        application->UpdateAllRackMenuItems();
    }

    void TearDown() override
    {
        releaseClosedWindows();
        for (QWidget* window : application->windowStack().windows())
            if (!qobject_cast<RackWindow*>(window))
                delete window;
        RackEditingTools::installRenameWindow(nullptr);
        RackTest::TearDown();
    }

    // The 50 Racks-menu labels from the top, joined by "|".
    std::string menuLabels() const
    {
        QStringList labels;
        for (int p = 0; p < 50; ++p)
            labels << application->menuBar().RackItem(p)->text();
        return labels.join(u'|').toStdString();
    }

    static void releaseClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
