/*
 * Reads the id straight from getuid, which cannot fail.
 */
#include "CPlatformUser.h"

#include <unistd.h>

uint32_t CPlatformUser::GetUserID() { return uint32_t(getuid()); }
