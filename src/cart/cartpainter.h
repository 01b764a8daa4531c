#pragma once

#include "cart/cartfonts.h"

#include <QColor>
#include <QRect>
#include <QString>

class CartClass;
class QPainter;

// What a playlist cart's face shows of its linked playlist window.
struct PlaylistFaceState {
    bool playing = false;
    bool paused = false;
    QString nextTitle; // the title of the entry that plays next
};

// Draws a cart's whole face onto a painter of the cart's size. The drawing
// state (font, size, bold, colour) passes from one step to the next as the
// steps leave it, so the order of the calls is part of the look. Pixel rules:
// a rectangle is (left, top, width, height); an outline lies on the border
// of its area, and a wider pen lies inside it.
class CartPainter {
public:
    // `clockSecond` is the second (0..59) of the time of day, which the
    // near-end flashing follows.
    CartPainter(QPainter& g, const CartClass& cart, int clockSecond);

    // The face, then the keyboard-selection frame over everything.
    void Paint();
    void PaintCart(int n);

    // Face colours, shading and frame.
    QColor GetBackgroundColor() const;
    void DrawButtonBackground();
    void ShadeButton();
    void DrawCartFrame();
    void HandleDisabledCart();
    void DrawCartDetails(int n);

    // Face elements.
    void DrawTitle(int n);
    void DrawTitleAutosized(int n);
    void DrawActivityRectangle(int n);
    void DrawHotKey(int n);
    void DrawDuration(int n);
    void DrawVolumeSlider(double travel, int trackTop, int trackWidth, int knobTop, int knobBottom);
    void DrawProgress(double travel, int barTop, int barWidth, int fillTop);
    void DrawCartTriangle(int n);

    // Face marks.
    void DrawQueueNumber(int n);
    void DrawNumTimesPlayed(int n);
    void DrawIfFileCouldNotLoad(int n);
    void DrawIfAlreadyPlayed(int n);

    // The face of a cart that holds a playlist.
    void PaintPlaylist(int n);

    void DrawSelectionFrame();

    // Shades and mark colours made from the cart's own button colour.
    static int LightShade(int component);
    static int DarkShade(int component);
    static QColor PlayedMarkColor(const QColor& buttonColor);
    static QColor FileNotFoundColor(const QColor& buttonColor);

    // How the face reads the playlist window a cart links (its
    // `thePlaylistWindow`); the playlists install it. Without one, or without
    // a linked window, the playlist shows as stopped.
    using PlaylistStateReader = PlaylistFaceState (*)(const CartClass& cart);
    static void installPlaylistStateReader(PlaylistStateReader reader);

private:
    void fill(const QRect& area, const QColor& colour);
    void outline(const QRect& area, const QColor& colour);
    void outlineInside(const QRect& area, int penSize, const QColor& colour);
    void line(int x1, int y1, int x2, int y2, const QColor& colour);
    // Painting one to one onto device pixels, where a hairline or a stamped
    // image covers exactly the pixels it would have drawn.
    bool unscaled() const;
    void applyFont();
    double textWidth(const QString& text);
    void drawText(double x, double baseline, const QString& text);
    void drawCentred(double centre, double baseline, const QString& text);
    // A mark at its designed size, or smaller so that it ends inside the face.
    void drawFitted(double x, double baseline, const QString& text, double designedSize);
    int width() const;
    int height() const;

    QPainter& g_;
    const CartClass& cart_;
    int clockSecond_;

    // The drawing state handed from step to step.
    CartFonts::Face face_ = CartFonts::Face::Title;
    double textSize_ = 12.0;
    bool bold_ = false;
    QColor colour_ = QColor(0, 0, 0);
};
