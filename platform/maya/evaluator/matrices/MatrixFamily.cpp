// The matrices family's node types, each added by its record's file.

#include "MatrixFamily.h"

namespace mayastub {
namespace detail {

void addMatrixTypes(NodeTypeList& list) {
    addMatrixArithmeticTypes(list);
    addMatrixTransformTypes(list);
    addQuatTypes(list);
}

}  // namespace detail
}  // namespace mayastub
