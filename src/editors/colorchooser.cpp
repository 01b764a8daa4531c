/*
 * Asks for a colour through the installed answerer if there is one, otherwise through Qt's modal
 * dialog.
 */
#include "editors/colorchooser.h"

#include <QColorDialog>

namespace {
ColorChooser::Answerer& installed()
{
    // Function-local, so it is built on first use, whatever the order of static initialisation.
    static ColorChooser::Answerer answerer;
    return answerer;
}
}

std::optional<QColor> ColorChooser::Choose(const QColor& initial, const QString& prompt)
{
    if (installed())
        return installed()(initial, prompt);
    const QColor picked = QColorDialog::getColor(initial, nullptr, prompt);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

void ColorChooser::install(Answerer answerer)
{
    installed() = std::move(answerer);
}
