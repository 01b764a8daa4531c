#pragma once

#include "app/app.h"
#include "app/menubar.h"
#include "app/menucommandtarget.h"
#include "platform/os/urlopener.h"
#include "platform/ui/windowstack.h"

#include <QCloseEvent>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Records the addresses the program hands to the desktop.
class FakeUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened << url;
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};

// A window of the program that serves menu items of its own.
class TestWindow : public QWidget, public MenuCommandTarget {
public:
    void Event_EnableMenuItems() override
    {
        for (const QString& name : enables)
            app().menuBar().Enable(name);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (refusesClose)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
    QStringList enables;
    bool refusesClose = false;
};

// A window standing in for a rack window: registered with its rack index and
// put into App.racks. Its address is only compared, never used as a rack.
inline TestWindow* AddStandInRack(App& application, int rackIndex)
{
    auto* window = new TestWindow;
    application.windowStack().add(window, rackIndex);
    application.setRack(rackIndex, reinterpret_cast<RackWindow*>(window));
    return window;
}
