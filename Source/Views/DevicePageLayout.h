// How the device pages fill their content frame: a left area, a right area
// beside it and a row of buttons below both.
#pragma once

class CWidgetDeviceGroup;
class QLayout;
class QWidget;

// A page without device (no frame) keeps the widgets in a hidden holder and
// is hidden itself.
void PlaceDevicePageContent(CWidgetDeviceGroup* page, QWidget* left, QWidget* right, QLayout* bottom);
