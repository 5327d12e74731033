// The column tables of the list models: header key, kind and item flags of
// each column, in display order.
#pragma once

#include <QStandardItemModel>

#include <cstdint>

struct ModelColumn
{
    const char* header;
    int32_t kind;
    int32_t flags;
};

// The localised header texts of the first count columns.
void SetModelHeaders(QStandardItemModel& model, const ModelColumn* columns, int count);
