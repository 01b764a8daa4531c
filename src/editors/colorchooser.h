#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

// The system colour picker with a prompt. Production shows Qt's dialog; tests
// install an answerer instead of blocking on it.
class ColorChooser {
public:
    // The picked colour, or nothing when the picker was cancelled.
    using Answerer = std::function<std::optional<QColor>(const QColor& initial, const QString& prompt)>;

    static std::optional<QColor> Choose(const QColor& initial, const QString& prompt);
    // An empty answerer goes back to Qt's dialog.
    static void install(Answerer answerer);
};
