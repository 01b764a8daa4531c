/*
 * Checks how a cart fits its title and hot key into the space its size allows: a title that is too
 * wide loses characters at the end, and a hot key gets a smaller font. The expected widths are
 * measured with the fonts from CartFonts, so the tests follow the font's real metrics. SetCartSize
 * lays the texts out for the new size; after a direct change to the title, hot key or bold flag,
 * SetDrawingInformation has to be called to measure again.
 */
#include "cart/cartfonts.h"
#include "cart/carttestsupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

class CartLayoutTest : public CartTest {
protected:
    // The exact width of text as the layout measures the title of a cart.
    static double titleWidth(const QString& text, qint64 size, bool bold = false)
    {
        // Font metrics depend on the device they are made for, so an image serves both to make the
        // font and to measure with it.
        QImage scratch(10, 10, QImage::Format_ARGB32);
        return QFontMetricsF(CartFonts::make(CartFonts::Face::Title, double(size), bold, scratch), &scratch).horizontalAdvance(text);
    }
    static double hotkeyWidth(const QString& text, qint64 size)
    {
        QImage scratch(10, 10, QImage::Format_ARGB32);
        // Hot keys are measured in bold in the Marks face, so titleWidth would give wrong limits
        // for them.
        return QFontMetricsF(CartFonts::make(CartFonts::Face::Marks, double(size), true, scratch), &scratch).horizontalAdvance(text);
    }
    // The longest run of 'W's whose truncated title width stays within limit.
    static QString widestFitting(qint64 size, qint64 limit)
    {
        QString text;
        // The cast drops the fraction before comparing: with a limit of 150 a width of 150.9 still
        // fits and 151.0 does not.
        while (qint64(titleWidth(text + QLatin1Char('W'), size)) <= limit)
            text += QLatin1Char('W');
        return text;
    }
};

// QFontInfo reports the font Qt really uses, not the one asked for, so a silently substituted font
// shows up here. The last check also fixes that sizes are in pixels.
TEST_F(CartLayoutTest, TheFacesAreTheTestFont)
{
    QImage scratch(10, 10, QImage::Format_ARGB32);
    for (CartFonts::Face face : {CartFonts::Face::Title, CartFonts::Face::Marks})
        EXPECT_EQ(QFontInfo(CartFonts::make(face, 12, false, scratch)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(CartFonts::make(CartFonts::Face::Title, 12, false, scratch)).pixelSize(), 12);
}

TEST_F(CartLayoutTest, TheTitleIsCutToTheWidthLimitOfTheSize)
{
    const struct {
        qint64 size;
        qint64 fontSize;
        qint64 limit;
    } cases[] = {{0, 12, 150}, {1, 14, 190}, {2, 16, 270}};
    for (const auto& c : cases) {
        const QString fits = widestFitting(c.fontSize, c.limit);
        // Three letters too many must all be cut, leaving exactly the longest run that fits and no
        // sign of the cut.
        cart->title = fits + QStringLiteral("WWW");
        cart->SetCartSize(c.size);
        EXPECT_EQ(cart->titleFontSize, c.fontSize) << c.size;
        EXPECT_EQ(cart->drawingTitle, fits) << c.size;
        cart->title = fits;
        cart->SetDrawingInformation();
        EXPECT_EQ(cart->drawingTitle, fits) << c.size << ": a title that fits stays whole";
    }
}

TEST_F(CartLayoutTest, BoldTitlesAreMeasuredBold)
{
    const QString plainFit = widestFitting(12, 150);
    cart->title = plainFit;
    cart->SetDrawingInformation();
    EXPECT_EQ(cart->drawingTitle, plainFit);
    cart->boldText = true;
    cart->SetDrawingInformation(); // the same title, now bold, is measured again
    // Guarded because the text might still fit in bold; just when it does not must the bold title
    // be shorter than the plain one.
    if (qint64(titleWidth(plainFit, 12, true)) > 150) {
        EXPECT_LT(cart->drawingTitle.size(), plainFit.size());
    }
    EXPECT_LE(qint64(titleWidth(cart->drawingTitle, 12, true)), 150);
}

// The size starts at 14, 16 or 18 for the cart sizes 0, 1 and 2 and goes down until the text fits
// 18, 22 or 28 pixels. It stops at 6 even if the text is still too wide, so the width is checked
// above 6 only.
TEST_F(CartLayoutTest, TheHotKeyShrinksUntilItFitsButNotBelowSix)
{
    const struct {
        const char* name;
        QString hotkey;
        qint64 size;
    } cases[] = {
        {"empty keeps the start size", QString(), 0},      {"one letter", QStringLiteral("a"), 0},
        {"F12 on size 0", QStringLiteral("F12"), 0},       {"F12 on size 2", QStringLiteral("F12"), 2},
        {"far too wide", QStringLiteral("WWWWWWWWWW"), 1},
    };
    const qint64 startSizes[] = {14, 16, 18};
    const double limits[] = {18, 22, 28};
    for (const auto& c : cases) {
        cart->hotkey = c.hotkey;
        cart->SetCartSize(c.size);
        const qint64 reached = cart->hotkeyTextSize;
        EXPECT_GE(reached, 6) << c.name;
        EXPECT_LE(reached, startSizes[c.size]) << c.name;
        if (reached > 6) {
            EXPECT_LE(hotkeyWidth(c.hotkey, reached), limits[c.size]) << c.name << ": fits";
        }
        // If the size was reduced, one step larger must not have fitted; this rules out shrinking
        // further than needed.
        if (reached < startSizes[c.size]) {
            EXPECT_GT(hotkeyWidth(c.hotkey, reached + 1), limits[c.size]) << c.name << ": the largest that fits";
        }
    }
    cart->SetCartSize(0);
    cart->hotkey = QStringLiteral("WWWWWWWWWW");
    cart->SetDrawingInformation();
    EXPECT_EQ(cart->hotkeyTextSize, 6);
    // From 6 the size goes back to 14, so each measuring begins at the start size and not at the
    // last result.
    cart->hotkey.clear();
    cart->SetDrawingInformation();
    EXPECT_EQ(cart->hotkeyTextSize, 14);
    cart->hotkey = QStringLiteral("F12");
    cart->SetDrawingInformation();
    EXPECT_LT(cart->hotkeyTextSize, 14) << "F12 does not fit 18 pixels at 14";
}

TEST_F(CartLayoutTest, AnUnknownSizeKeepsTheSizesAndCutsTheTitleToNothing)
{
    cart->title = QStringLiteral("Station ID");
    cart->hotkey = QStringLiteral("F12");
    cart->SetCartSize(1);
    const qint64 titleSize = cart->titleFontSize;
    const qint64 hotkeySize = cart->hotkeyTextSize;
    // Size 7 has no entry of its own: the font sizes chosen for size 1 remain, but no width is
    // left for the title, so it loses every character.
    cart->SetCartSize(7);
    EXPECT_EQ(cart->titleFontSize, titleSize);
    EXPECT_EQ(cart->hotkeyTextSize, hotkeySize);
    EXPECT_TRUE(cart->drawingTitle.isEmpty());
}

TEST_F(CartLayoutTest, AClearedCartKeepsItsTitleSizeAndZeroesTheHotKeySize)
{
    cart->ClearCart();
    EXPECT_EQ(cart->titleFontSize, 12);
    // Differs from a cart whose hot key was merely emptied, which gets the start size of 14.
    EXPECT_EQ(cart->hotkeyTextSize, 0);
    EXPECT_TRUE(cart->drawingTitle.isEmpty());
}

// One step removes a whole visible character, which may be several QChars. The e with its
// combining accent goes as a pair, and so do the two surrogates of the note sign; cutting one
// QChar would leave half a character. Empty text stays empty, so repeated shortening is harmless.
TEST(CartTextShortening, TakesOffOneCharacterAsTheReaderSeesIt)
{
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"plain", QStringLiteral("Jingle"), QStringLiteral("Jingl")},
        {"one letter", QStringLiteral("J"), QString()},
        {"empty", QString(), QString()},
        {"accented letter made of two code points", QStringLiteral("Cafe\u0301"), QStringLiteral("Caf")},
        {"outside the basic plane", QStringLiteral("Hit \U0001F3B5"), QStringLiteral("Hit ")},
        {"UTF-8 letter", QStringLiteral("Déjà"), QStringLiteral("Déj")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CartClass::ShortenStringByOne(c.text), c.expected) << c.name;
}

TEST(CartTextWidth, IsTheAdvanceTruncated)
{
    QImage scratch(100, 20, QImage::Format_ARGB32);
    QPainter g(&scratch);
    g.setFont(CartFonts::make(CartFonts::Face::Title, 12, false, scratch));
    const QString text = QStringLiteral("Morning news");
    // Measured with the painter's own font on the same image, so the two sides can differ only in
    // how the fraction is dropped.
    EXPECT_EQ(CartClass::GetStringWidth(g, text), qint64(QFontMetricsF(g.font(), &scratch).horizontalAdvance(text)));
    EXPECT_EQ(CartClass::GetStringWidth(g, QString()), 0);
}

} // namespace
