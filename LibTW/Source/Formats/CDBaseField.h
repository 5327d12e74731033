// What a dBase table says about one field: its type letter, its width in
// bytes and its position in a record (the first field follows the
// deletion-flag byte at 1).
#pragma once

#include <cstdint>

struct CDBaseField
{
    char type = 'C';
    int32_t length = 0;
    int32_t offset = 0;
};
