#include "platform/ui/colorpicker.h"

#include <QColorDialog>

namespace {
ColorPicker* installed = nullptr;
}

ColorPicker& ColorPicker::current()
{
    static QtColorPicker qtPicker;
    return installed ? *installed : qtPicker;
}

void ColorPicker::install(ColorPicker* picker)
{
    installed = picker;
}

std::optional<QColor> QtColorPicker::PickColor(const QString& prompt, const QColor& start)
{
    const QColor picked = QColorDialog::getColor(start, nullptr, prompt);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}
