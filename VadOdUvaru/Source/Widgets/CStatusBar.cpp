#include "CStatusBar.h"

#include "BarLabelStyle.h"
#include "CLabel.h"
#include "CMessageBar.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace
{
QWidget* MakeGroup(QWidget* parent, QVBoxLayout*& layout)
{
    QWidget* group = new QWidget(parent);
    layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addStretch();
    return group;
}

QColor Grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level), 1.0f); }
} // namespace

CStatusBar::CStatusBar(QWidget* parent)
    : CWidget(parent), mBackground(new QWidget(this)), mMessageBar(new CMessageBar(this)),
      mLeftWidget(nullptr), mRightWidget(nullptr), mStatusLabel(new CLabel(this)), mLeftGroup(nullptr),
      mRightGroup(nullptr)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    mMessageBar->move(0, 1);

    SetBarLabelStyle(mStatusLabel, 0.2f);
    CCanvasShadow shadow;
    shadow.color = NColor(1.0f, 1.0f, 1.0f, 0.6f);
    shadow.offsetY = 1.0f;
    mStatusLabel->SetShadow(shadow);
    // A long status text is elided rather than widen the bar.
    mStatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mStatusLabel->setParent(mBackground);

    QWidget* left = MakeGroup(mBackground, mLeftGroup);
    QWidget* right = MakeGroup(mBackground, mRightGroup);

    QHBoxLayout* layout = new QHBoxLayout(mBackground);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(6);
    layout->addWidget(left, 0);
    layout->addWidget(mStatusLabel, 1);
    layout->addWidget(right, 0);

    mMessageBar->raise();
}

CStatusBar::~CStatusBar() = default;

void CStatusBar::ShowMessage(const NString& text, int32_t kind) { mMessageBar->ShowMessage(text, kind); }

NString CStatusBar::GetText() const { return mStatusLabel->GetText(); }

void CStatusBar::SetText(const NString& text) { mStatusLabel->SetText(text); }

QWidget* CStatusBar::SetLeftWidget(QWidget* widget)
{
    return ReplaceGroupWidget(mLeftGroup, mLeftWidget, widget, Qt::AlignLeft);
}

QWidget* CStatusBar::SetRightWidget(QWidget* widget)
{
    return ReplaceGroupWidget(mRightGroup, mRightWidget, widget, Qt::AlignRight);
}

QWidget* CStatusBar::ReplaceGroupWidget(QVBoxLayout* group, QWidget*& slot, QWidget* widget,
                                        Qt::Alignment alignment)
{
    QWidget* previous = slot;
    if (previous == widget)
        return nullptr;
    if (previous != nullptr)
    {
        group->removeWidget(previous);
        previous->hide();
        previous->setParent(nullptr);
    }
    slot = widget;
    if (widget != nullptr)
    {
        group->insertWidget(1, widget, 1, alignment);
        widget->show();
    }
    return previous;
}

bool CStatusBar::event(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        mDragOrigin = mouse->position().toPoint();
        // The window system moves the window where it can (Wayland allows
        // nothing else); elsewhere the moves below follow the mouse.
        QWindow* handle = window()->windowHandle();
        if (handle != nullptr && handle->startSystemMove())
            mDragOrigin = QPoint();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        mDragOrigin = QPoint();
        return true;
    case QEvent::MouseMove:
    {
        if (mDragOrigin.isNull())
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* top = window();
        top->move(top->pos() + (mouse->position().toPoint() - mDragOrigin));
        return true;
    }
    default:
        break;
    }
    return CWidget::event(event);
}

void CStatusBar::resizeEvent(QResizeEvent* event)
{
    CWidget::resizeEvent(event);
    mBackground->setFixedSize(size());
    mMessageBar->resize(width(), std::max(0, height() - 1));
}

void CStatusBar::paintEvent(QPaintEvent*)
{
    const bool active = isActiveWindow();
    QPainter painter(this);
    QLinearGradient gradient(0.0, 0.0, 0.0, height());
    gradient.setColorAt(0.0, Grey(0.94));
    gradient.setColorAt(1.0, Grey(active ? 0.80 : 0.78));
    painter.fillRect(rect(), gradient);

    painter.setPen(QPen(Grey(active ? 0.66 : 0.69), 1.0));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(QPen(active ? QColor(Qt::white) : Grey(0.91), 1.0));
    painter.drawLine(0, 1, width() - 1, 1);
}
