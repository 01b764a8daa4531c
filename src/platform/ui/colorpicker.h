#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The modal colour chooser. Production shows Qt's; tests give App their own
// answers.
class ColorPicker {
public:
    virtual ~ColorPicker() = default;

    // The picked colour, or none when the user cancels.
    virtual std::optional<QColor> PickColor(const QString& prompt, const QColor& start) = 0;
};

class QtColorPicker : public ColorPicker {
public:
    std::optional<QColor> PickColor(const QString& prompt, const QColor& start) override;
};
