// The 3D mouse driver of Linux: the spacenavd daemon, through its client
// library libspnav (AF_UNIX connection).
#pragma once

#include "C3DMouseBackend.h"

class C3DMouseSpnav : public C3DMouseBackend
{
public:
    ~C3DMouseSpnav() override;

    bool Open() override;
    void Close() override;
    int GetDescriptor() const override;
    bool PollEvent(C3DMouseEvent& event) override;

private:
    bool mOpen = false;
};
