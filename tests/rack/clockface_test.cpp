#include "rack/clockface.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

QImage drawn(QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(24);
    widget.setFont(font);
    widget.setGeometry(0, 0, 199, 24);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rack's clock looks as the label it replaces did: the same pixels for
// every kind of text it shows.
TEST(ClockFace, DrawsItsTextAsALabelWould)
{
    for (const QString& text : {QStringLiteral("-"), QStringLiteral("23:59:59"), QStringLiteral("11:29:15 PM")}) {
        QLabel label(text);
        label.setTextFormat(Qt::PlainText);
        label.setAutoFillBackground(true);
        ClockFace face(text, nullptr);
        EXPECT_EQ(drawn(face), drawn(label)) << text.toStdString();
    }
}

TEST(ClockFace, ShowsTheTextItIsGiven)
{
    ClockFace face(QStringLiteral("10:00:00"), nullptr);
    face.setText(QStringLiteral("10:00:01"));
    EXPECT_EQ(face.text(), QStringLiteral("10:00:01"));
    const QImage before = drawn(face);
    face.setText(QStringLiteral("10:00:02"));
    EXPECT_NE(drawn(face), before);
}

} // namespace
