/*
 * Defines the virtual destructor of an otherwise empty class.
 */
#include "CServiceNetwork.h"

CServiceNetwork::~CServiceNetwork() = default;
