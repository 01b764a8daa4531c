#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The modal colour chooser. Production shows Qt's; tests install their own
// answers.
class ColorPicker {
public:
    virtual ~ColorPicker() = default;

    // The picked colour, or none when the user cancels.
    virtual std::optional<QColor> PickColor(const QString& prompt, const QColor& start) = 0;

    // The installed picker, else Qt's.
    static ColorPicker& current();
    // None goes back to Qt's picker.
    static void install(ColorPicker* picker);
};

class QtColorPicker : public ColorPicker {
public:
    std::optional<QColor> PickColor(const QString& prompt, const QColor& start) override;
};
