/*
 * Shows Qt's modal colour dialog and turns the invalid colour of a cancelled one into nullopt.
 */
#include "platform/ui/colorpicker.h"

#include <QColorDialog>

std::optional<QColor> QtColorPicker::PickColor(const QString& prompt, const QColor& start)
{
    const QColor picked = QColorDialog::getColor(start, nullptr, prompt);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}
