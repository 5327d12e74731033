// The place of network location devices; none are made, and it is no
// location service.
#pragma once

class CServiceNetwork
{
public:
    CServiceNetwork() = default;
    virtual ~CServiceNetwork();
};
