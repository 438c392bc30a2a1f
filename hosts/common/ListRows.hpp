#pragma once

// The matrices through which lists reach and leave a client: one row per
// inlet or outlet, each seen by the client through a view of its own. The
// views point into the matrix, so they are made again whenever its storage
// moves.

#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"

#include <cstdint>

namespace tarno::client::impl
{

// effects: matrix becomes rows x columns of zeros; views holds one view per
// row, in row order.
// throws: as TarnoTensor::resize.
inline void shapeRows(TarnoTensor<double, 2>& matrix, TarnoTensorViewList& views, std::int64_t rows,
                      std::int64_t columns)
{
    views.clear();
    matrix.resize(rows, columns);
    for (std::int64_t i = 0; i < rows; ++i)
        views.push_back(matrix.row(i));
}

// effects: every row becomes columns long and keeps its values at their own
// indices, cut or zero-extended, so that a frame whose lists changed length
// still pairs each magnitude with its frequency; the views are made again.
// throws: as TarnoTensor::resizeColumnsKeepingRows; views is then empty.
inline void resizeRowsKeepingValues(TarnoTensor<double, 2>& matrix, TarnoTensorViewList& views,
                                    std::int64_t columns)
{
    views.clear();
    matrix.resizeColumnsKeepingRows(columns);
    for (std::int64_t i = 0; i < matrix.extents()[0]; ++i)
        views.push_back(matrix.row(i));
}

} // namespace tarno::client::impl
