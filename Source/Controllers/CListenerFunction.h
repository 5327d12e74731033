// A listener that hands every message it hears to a function, so that an
// object can tell one broadcaster's messages from another's by listening to
// it through one of these.
#pragma once

#include "NListener.h"

#include <functional>

class CListenerFunction : public NListener
{
public:
    using Function = std::function<void(NBroadcastMsg message, void* param)>;

    explicit CListenerFunction(const Function& function) : mFunction(function) {}
    ~CListenerFunction() override = default;

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (mFunction)
            mFunction(message, param);
    }

private:
    Function mFunction;
};
