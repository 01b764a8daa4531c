#pragma once

// The GUI application and the App that targets with windows need. Both are
// torn down at exit before Qt's own statics: destroyed after them, the
// application could no longer free the font caches those statics hold, and
// every run would end with a leak report.
#include "../support/fakes.h"
#include "app/app.h"
#include "platform/audio/audioengine.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace FuzzApplication {

struct Parts {
    std::unique_ptr<QApplication> application;
    FakeMessageBoxes messages;
    FakeKeyboardState keyboard;
    std::unique_ptr<App> app;
    void (*tearDownWindows)() = nullptr;
};

// Made once and never destroyed as a static: only the tear-down ends it.
inline Parts& parts()
{
    static Parts* made = new Parts;
    return *made;
}

inline void startApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    parts().application = std::make_unique<QApplication>(*argc, *argv);
}

inline App& makeApp()
{
    Parts& p = parts();
    p.app = std::make_unique<App>(&p.messages, &p.keyboard);
    return *p.app;
}

// Call at the end of an input: the statics Qt made by then, and the audio
// engine made here if no input needed it yet, are destroyed after this
// tear-down, which deletes the target's windows, the App and the
// application, in that order.
inline void tearDownAtExit(void (*tearDownWindows)())
{
    static const bool registered = [tearDownWindows] {
        parts().tearDownWindows = tearDownWindows;
        AudioEngine::instance();
        std::atexit([] {
            Parts& p = parts();
            p.tearDownWindows();
            p.app.reset();
            p.application.reset();
            delete &p;
        });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace FuzzApplication
