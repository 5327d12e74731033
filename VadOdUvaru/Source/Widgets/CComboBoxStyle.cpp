#include "CComboBoxStyle.h"

CComboBoxStyle::CComboBoxStyle(QObject* parent) : CProxyStyle(parent) {}
