// The callable that a command runs: no arguments, no result, possibly empty.
// Registered with Qt's meta-types so that a slot invoked by name can return
// it.
#pragma once

#include <QMetaType>

#include <functional>

using ActionFunctor = std::function<void()>;

Q_DECLARE_METATYPE(ActionFunctor)
