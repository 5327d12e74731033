// A combo box whose entries carry values (in the user role). Value getters
// take an index, -1 meaning the current entry, or while the pop-up is open
// the entry it opened on.
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QComboBox>
#include <QVariant>

class CComboBox : public QComboBox, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CComboBox(QWidget* parent = nullptr);
    ~CComboBox() override = default;

    void AddItem(const NString& title, const QVariant& value = QVariant());
    void AddItem(const QIcon& icon, const NString& title, const QVariant& value = QVariant());
    void AddItem(const QImage& image, const NString& title, const QVariant& value = QVariant());
    void AddIconItem(const QImage& image, const NString& title, const QVariant& value = QVariant())
    {
        AddItem(image, title, value);
    }
    void AddSeparator();
    bool IsEmpty() const { return count() == 0; }

    // The value as an integer (the default when missing or not a number).
    int64_t GetSelectedTag(int64_t defaultValue = 0) const;
    int64_t GetItemValueInteger(int index = -1) const;
    double GetItemValueDouble(int index = -1) const;
    NString GetItemValueString(int index = -1) const;
    NString GetSelectedString() const { return GetItemValueString(-1); }
    void* GetItemValue(int index = -1) const;
    QVariant GetItemData(int index = -1) const;

    // Selects the entry whose value equals it (none when no entry has it);
    // true when the selection changed.
    bool SelectTag(const QVariant& value);

    void showPopup() override;
    void hidePopup() override;

private:
    int ResolveIndex(int index) const;

    int mRemembered = -1;
};
