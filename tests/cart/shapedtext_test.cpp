#include "cart/cartfonts.h"
#include "cart/carttestsupport.h"
#include "cart/shapedtext.h"

namespace {

QImage blank()
{
    QImage image(320, 90, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    return image;
}

// The painter shifted as a widget is within its window, at whole and at
// fractional positions, in the faces and sizes the carts use.
TEST(ShapedTextTest, CoversTheSamePixelsAsThePaintersOwnText)
{
    const QString texts[] = {QStringLiteral("0:03"),
                             QStringLiteral("12:34:56"),
                             QStringLiteral("Jingle – Morning Show"),
                             QStringLiteral("Ça été"),
                             QStringLiteral("Ünï テスト"),
                             QStringLiteral("שלום 12"),
                             QStringLiteral("a\nb\tc"),
                             QStringLiteral("  lead"),
                             QStringLiteral("split") + QChar(QChar::LineSeparator) + QStringLiteral("line")};
    int compared = 0;
    for (const QString& text : texts)
        for (double size : {9.0, 12.0, 18.5, 36.0})
            for (bool bold : {false, true})
                for (const QPointF at : {QPointF(10, 23), QPointF(37.25, 17.5)}) {
                    QImage expected = blank(), drawn = blank();
                    const QFont font = CartFonts::make(CartFonts::Face::Title, size, bold, expected);
                    for (QImage* image : {&expected, &drawn}) {
                        QPainter g(image);
                        g.translate(21, 34);
                        g.setFont(font);
                        g.setPen(QPen(Qt::black, 0));
                        if (image == &expected)
                            g.drawText(at, text);
                        else
                            ShapedText::of(text, font, *image).draw(g, at);
                    }
                    ASSERT_EQ(drawn, expected) << text.toStdString() << " at size " << size << (bold ? " bold" : "");
                    ++compared;
                }
    EXPECT_EQ(compared, 144);
}

class CartFaceInWindowTest : public CartTest {};

// A cart paints shifted by its place in the window; its hairlines and corner
// triangle must land on the pixels of the face drawn on its own.
TEST_F(CartFaceInWindowTest, AShiftedFaceIsTheFaceDrawnOnItsOwn)
{
    load();
    cart->buttonColor = QColor(30, 100, 200);
    for (qint64 size : {0, 1, 2}) {
        cart->SetCartSize(size);
        const QImage alone = renderFace(*cart);
        QImage window(cart->width() + 40, cart->height() + 30, QImage::Format_RGB32);
        window.fill(QColor(1, 2, 3));
        QPainter g(&window);
        g.translate(17, 9);
        CartPainter(g, *cart, 0).Paint();
        g.end();
        EXPECT_EQ(window.copy(17, 9, cart->width(), cart->height()), alone) << "size " << size;
    }
}

} // namespace
