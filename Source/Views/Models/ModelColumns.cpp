/*
 * Sets a model's column count before its header texts, because QStandardItemModel refuses header
 * data for columns it lacks.
 */
#include "ModelColumns.h"

#include "QtBundle.h"

void SetModelHeaders(QStandardItemModel& model, const ModelColumn* columns, int count)
{
    model.setColumnCount(count);
    for (int column = 0; column < count; ++column)
        model.setHeaderData(column, Qt::Horizontal,
                            GetBundleQString(columns[column].header, columns[column].header));
}
