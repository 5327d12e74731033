/*
 * Passes parent and flags to QWidget and adds no behaviour itself.
 */
#include "CWidget.h"

CWidget::CWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}
