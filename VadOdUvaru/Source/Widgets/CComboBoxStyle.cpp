/*
 * Creates the shared combo box style on first use, and again if the earlier one was deleted.
 */
#include "CComboBoxStyle.h"

#include <QCoreApplication>
#include <QPointer>

CComboBoxStyle::CComboBoxStyle(QObject* parent) : CProxyStyle(parent) {}

CComboBoxStyle* CComboBoxStyle::GetShared()
{
    static QPointer<CComboBoxStyle> shared;
    if (shared.isNull())
        shared = new CComboBoxStyle(QCoreApplication::instance());
    return shared;
}
