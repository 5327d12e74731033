/*
 * Checks the conversions between Qt's value types and the library's own, in both directions where
 * a round trip matters. Text must come out composed, bytes must keep their exact length and
 * values, and fractional geometry must be rounded to whole pixels.
 */
#include "QtConversions.h"

#include <gtest/gtest.h>

TEST(QtConversions, ToQStringComposesCharacters)
{
    struct Case
    {
        const char* utf8;
        QString expected;
    };
    const Case cases[] = {
        {"", QString()},
        {"plain", QStringLiteral("plain")},
        {"e\xCC\x81t\xC3\xA9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},          // e + acute, é
        {"A\xCC\x8A", QString::fromUtf8("\xC3\x85")},                            // A + ring
        {"\xF0\x9F\x98\x80 smile", QString::fromUtf8("\xF0\x9F\x98\x80 smile")}, // beyond 16 bits
    };
    // The text beyond 16 bits takes two QChars in a QString, and the pair must stay together.
    for (const Case& c : cases)
        EXPECT_EQ(ToQString(NString(c.utf8)), c.expected) << c.utf8;
}

TEST(QtConversions, TextAndBytesSurviveTheRoundTrip)
{
    for (const char* text : {"", "Z\xC3\xBCrich", "\xE5\x8C\x97\xE4\xBA\xAC", "\xF0\x9F\x97\xBA"})
        EXPECT_EQ(ToNString(ToQString(NString(text))), NString(text)) << text;

    // The zero in the middle would end a C string, so the length is given explicitly. The last
    // byte must read as 255, not as a negative char.
    const char raw[] = {'a', '\0', 'b', '\xFF'};
    QByteArray bytes(raw, 4);
    NData data = ToNData(bytes);
    ASSERT_EQ(data.GetSize(), 4);
    EXPECT_EQ(data.GetBytes()[3], 0xFF);
    EXPECT_EQ(ToQByteArray(data), bytes);
    EXPECT_TRUE(ToQByteArray(ToNData(QByteArray())).isEmpty());
}

TEST(QtConversions, GeometryAndColour)
{
    NRectangle rect = ToNRectangle(QRect(1, -2, 30, 40));
    EXPECT_EQ(rect, NRectangle(1.0f, -2.0f, 30.0f, 40.0f));
    // Each number is rounded by itself: 0.6 and 1.4 both give 1, and 9.5 gives a width of 10.
    // Rounding the edges instead would give 10 - 1 = 9.
    EXPECT_EQ(ToQRect(NRectangle(0.6f, 1.4f, 9.5f, 2.2f)), QRect(1, 1, 10, 2));
    EXPECT_EQ(ToNSize(QSize(3, 4)), NSize(3.0f, 4.0f));
    EXPECT_EQ(ToNPoint(QPoint(-5, 6)), NPoint(-5.0f, 6.0f));
    // Rounding goes to the nearest integer for negative values too; truncation would give -1.
    EXPECT_EQ(ToQPoint(NPoint(1.6f, -1.6f)), QPoint(2, -2));

    QColor colour = ToQColor(NColor(1.0f, 0.5f, 0.0f, 0.25f));
    EXPECT_EQ(colour.red(), 255);
    // 0.5 * 255 is 127.5, which rounds up to 128. Going back, 128 / 255 is about 0.502, hence the
    // wider tolerance for green below.
    EXPECT_EQ(colour.green(), 128);
    EXPECT_EQ(colour.blue(), 0);
    EXPECT_NEAR(colour.alphaF(), 0.25, 1e-3);
    NColor back = ToNColor(colour);
    EXPECT_NEAR(back.GetGreen(), 0.5f, 1e-2f);
}
