// A thread task that calls a functor.
#pragma once

#include "NFunctorInvoker.h"
#include "NThreadTask.h"

class NThreadTaskFunctor : public NThreadTask
{
public:
    explicit NThreadTaskFunctor(const NFunctor& functor) : mFunctor(functor) {}

    void Run() override { mFunctor(); }

private:
    NFunctor mFunctor;
};
