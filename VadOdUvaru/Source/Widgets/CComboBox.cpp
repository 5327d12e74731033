/*
 * Adds valued entries to a combo box and reads the values back by index. The getters go through
 * GetItemData and ResolveIndex, which settles what -1 stands for; showPopup and hidePopup set and
 * clear the remembered entry it may use.
 */
#include "CComboBox.h"

#include "CComboBoxStyle.h"
#include "QtConversions.h"

#include <QIcon>
#include <QPixmap>

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setStyle(CreateStyleWrapper(CComboBoxStyle::GetShared()));
    setCursor(Qt::PointingHandCursor);
}

void CComboBox::AddItem(const NString& title, const QVariant& value) { addItem(ToQString(title), value); }

void CComboBox::AddItem(const QIcon& icon, const NString& title, const QVariant& value)
{
    addItem(icon, ToQString(title), value);
}

void CComboBox::AddItem(const QImage& image, const NString& title, const QVariant& value)
{
    addItem(QIcon(QPixmap::fromImage(image)), ToQString(title), value);
}

void CComboBox::AddSeparator() { insertSeparator(count()); }

// An index other than -1 passes through unchecked, so callers must test the range. With neither a
// remembered nor a current entry the result is 0, even for an empty box.
int CComboBox::ResolveIndex(int index) const
{
    if (index != -1)
        return index;
    if (mRemembered != -1)
        return mRemembered;
    return currentIndex() != -1 ? currentIndex() : 0;
}

QVariant CComboBox::GetItemData(int index) const
{
    const int resolved = ResolveIndex(index);
    // Catches the empty box too, where -1 resolves to 0 while count() is 0.
    if (resolved < 0 || resolved >= count())
        return QVariant();
    return itemData(resolved, Qt::UserRole);
}

int64_t CComboBox::GetSelectedTag(int64_t defaultValue) const
{
    // Tested first, because ResolveIndex would fall back to entry 0 and return its value although
    // nothing is selected.
    if (currentIndex() == -1 && mRemembered == -1)
        return defaultValue;
    bool ok = false;
    const qlonglong value = GetItemData(-1).toLongLong(&ok);
    return ok ? int64_t(value) : defaultValue;
}

int64_t CComboBox::GetItemValueInteger(int index) const
{
    bool ok = false;
    const qlonglong value = GetItemData(index).toLongLong(&ok);
    return ok ? int64_t(value) : 0;
}

double CComboBox::GetItemValueDouble(int index) const
{
    bool ok = false;
    const double value = GetItemData(index).toDouble(&ok);
    return ok ? value : 0.0;
}

NString CComboBox::GetItemValueString(int index) const
{
    const QVariant value = GetItemData(index);
    return value.isValid() ? ToNString(value.toString()) : NString();
}

void* CComboBox::GetItemValue(int index) const
{
    const QVariant value = GetItemData(index);
    return value.canConvert<void*>() ? value.value<void*>() : nullptr;
}

bool CComboBox::SelectTag(const QVariant& value)
{
    const int old = currentIndex();
    // findData gives -1 when no entry matches, and setCurrentIndex(-1) then clears the selection,
    // which counts as a change if an entry was current.
    const int found = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(found);
    return currentIndex() != old;
}

void CComboBox::showPopup()
{
    mRemembered = currentIndex();
    QComboBox::showPopup();
}

void CComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Cleared after the base call, so a getter called while the pop-up closes still resolves to
    // the remembered entry.
    mRemembered = -1;
}
