// The one list of node families the evaluator computes: a new family is a folder of records and
// one line here.

#include "NodeFamilies.h"

namespace mayastub {
namespace detail {

namespace {

void (*const kFamilies[])(NodeTypeList&) = {
    addAnimCurveTypes,  addConversionTypes, addIkTypes,    addMatrixTypes,
    addConstraintTypes, addDagTypes,        addCurveTypes, addExpressionTypes,
};

const NodeTypeList& nodeTypes() {
    static const NodeTypeList* list = [] {
        auto* l = new NodeTypeList();  // kept for the process, as the types made from it are
        for (auto addFamily : kFamilies)
            addFamily(*l);
        return l;
    }();
    return *list;
}

}  // namespace

std::unique_ptr<NodeTypeRecord> NodeTypeList::make(const std::string& name) const {
    for (const Entry& e : m_types)
        if (name == e.name)
            return e.make();
    return nullptr;
}

std::unique_ptr<NodeTypeRecord> nodeTypeRecordFor(const std::string& typeName) {
    return nodeTypes().make(typeName);
}

}  // namespace detail
}  // namespace mayastub
