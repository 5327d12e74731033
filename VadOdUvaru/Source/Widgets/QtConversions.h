// Conversions between the framework's values and Qt's.
#pragma once

#include "NColor.h"
#include "NData.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The string's UTF-8 form decoded, then composed (normalisation form C).
QString ToQString(const NString& text);

// The string through its UTF-8 form.
NString ToNString(const QString& text);

// Colours from and to the four float components.
QColor ToQColor(const NColor& color);
NColor ToNColor(const QColor& color);

// Float values of the integer geometry; the float rectangle and point go
// back rounded to the nearest integers.
NRectangle ToNRectangle(const QRect& rect);
NSize ToNSize(const QSize& size);
NPoint ToNPoint(const QPoint& point);
QPoint ToQPoint(const NPoint& point);
QRect ToQRect(const NRectangle& rect);

// Copies of the bytes.
NData ToNData(const QByteArray& bytes);
QByteArray ToQByteArray(const NData& data);
