// The progress shown on a window's task-bar button. The desktop has none of
// its own here, so the application holds none unless one is given (tests).
#pragma once

#include <cstdint>

class QWidget;

// Progress states of a task-bar button.
inline constexpr int32_t kTaskbarProgressNone = 0;
inline constexpr int32_t kTaskbarProgressIndeterminate = 1;

class CTaskbarList
{
public:
    virtual ~CTaskbarList() = default;

    virtual void SetProgressState(QWidget* window, int32_t state) = 0;
    virtual void SetProgressValue(QWidget* window, uint64_t completed, uint64_t total) = 0;
};
