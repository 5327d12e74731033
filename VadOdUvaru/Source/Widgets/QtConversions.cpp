/*
 * Translates values between the framework and Qt, text by way of UTF-8. The two text directions
 * are not exact inverses, since ToQString composes: U+0065 U+0301 goes back through ToNString as
 * the single U+00E9.
 */
#include "QtConversions.h"

#include <cmath>

QString ToQString(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    // The explicit size keeps decoding from stopping at an embedded zero byte.
    return QString::fromUtf8(bytes, qsizetype(size)).normalized(QString::NormalizationForm_C);
}

NString ToNString(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return NString(bytes.constData(), NIndex(bytes.size()), kNStringEncodingUTF8);
}

QColor ToQColor(const NColor& color)
{
    QColor result;
    result.setRgbF(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
    return result;
}

NColor ToNColor(const QColor& color)
{
    return NColor(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

NRectangle ToNRectangle(const QRect& rect)
{
    return NRectangle(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
}

NSize ToNSize(const QSize& size) { return NSize(float(size.width()), float(size.height())); }

NPoint ToNPoint(const QPoint& point) { return NPoint(float(point.x()), float(point.y())); }

// lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
QPoint ToQPoint(const NPoint& point) { return QPoint(int(std::lround(point.x)), int(std::lround(point.y))); }

QRect ToQRect(const NRectangle& rect)
{
    // Position and size round separately: x 0.5 with width 1.5 gives 1 and 2, so the right edge
    // moves from 2 to 3.
    return QRect(int(std::lround(rect.origin.x)), int(std::lround(rect.origin.y)),
                 int(std::lround(rect.size.width)), int(std::lround(rect.size.height)));
}

NData ToNData(const QByteArray& bytes) { return NData(NIndex(bytes.size()), bytes.constData()); }

QByteArray ToQByteArray(const NData& data)
{
    NIndex size = data.GetSize();
    if (size == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data.GetBytes()), qsizetype(size));
}
