#include "cart/shapedtext.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {

struct Key {
    QString text;
    QFont font;
    int dpi;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.dpi);
}

// Every title, time and number of the open racks, a few hundred bytes each;
// emptied when full, for a program that runs for weeks.
constexpr qsizetype CacheLimit = 16384;

} // namespace

const ShapedText& ShapedText::of(const QString& text, const QFont& font, const QPaintDevice& device)
{
    static QHash<Key, ShapedText> cache;
    Key key{text, font, device.logicalDpiY()};
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    if (cache.size() >= CacheLimit)
        cache.clear();
    ShapedText shaped;
    // A layout breaks the line at these, where the painter draws on.
    if (text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator)) {
        shaped.unbroken_ = text;
        return *cache.emplace(std::move(key), std::move(shaped));
    }
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(&device));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        shaped.ascent_ = line.ascent();
        shaped.runs_ = line.glyphRuns();
    }
    return *cache.emplace(std::move(key), std::move(shaped));
}

void ShapedText::draw(QPainter& g, const QPointF& baseline) const
{
    if (!unbroken_.isEmpty()) {
        g.drawText(baseline, unbroken_);
        return;
    }
    const QPointF topLeft(baseline.x(), baseline.y() - ascent_);
    for (const QGlyphRun& run : runs_)
        g.drawGlyphRun(topLeft, run);
}
