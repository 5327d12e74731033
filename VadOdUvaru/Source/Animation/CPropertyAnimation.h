// Qt's property animation with the completion and start rules of the widget
// library's animations, and a duration in seconds.
#pragma once

#include "CAbstractAnimation.h"
#include "NString.h"

#include <QPropertyAnimation>

class CPropertyAnimation : public QPropertyAnimation, public CAbstractAnimation
{
    Q_OBJECT

public:
    explicit CPropertyAnimation(QObject* parent = nullptr) : QPropertyAnimation(parent) {}
    CPropertyAnimation(QObject* target, const NString& property, QObject* parent = nullptr);

    // Whole milliseconds, rounded to nearest (0.35 s is 350 ms); a negative
    // duration is 0.
    void SetDuration(double seconds);

    static int ToMilliseconds(double seconds);

public slots:
    void FinishedAnimation();

protected:
    QAbstractAnimation* GetQtAnimation() override { return this; }
    void ConnectFinished() override
    {
        connect(this, &QAbstractAnimation::finished, this, &CPropertyAnimation::FinishedAnimation,
                Qt::UniqueConnection);
    }
};
