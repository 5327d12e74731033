// Qt's ParallelAnimationGroup with the completion and start rules of the widget
// library's animations; its size is the number of animations it holds.
#pragma once

#include "CAbstractAnimation.h"
#include "NContainer.h"

#include <QParallelAnimationGroup>

class CParallelAnimation : public QParallelAnimationGroup, public CAbstractAnimation, public NContainer
{
    Q_OBJECT

public:
    explicit CParallelAnimation(QObject* parent = nullptr) : QParallelAnimationGroup(parent) {}

    NIndex GetSize() const override { return NIndex(animationCount()); }

public slots:
    void FinishedAnimation();

protected:
    QAbstractAnimation* GetQtAnimation() override { return this; }
    bool IsEmptyGroup() const override { return animationCount() == 0; }
    void ConnectFinished() override
    {
        connect(this, &QAbstractAnimation::finished, this, &CParallelAnimation::FinishedAnimation,
                Qt::UniqueConnection);
    }
};
