// The conversions family's node types, each added by its record's file.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

void addConversionTypes(NodeTypeList& list) {
    addUnitConversionTypes(list);
    addDoubleLinearTypes(list);
    addPlusMinusAverageType(list);
    addMultiplyDivideType(list);
    addReverseType(list);
    addClampType(list);
    addConditionType(list);
    addBlendColorsType(list);
    addBlendTwoAttrType(list);
    addPairBlendType(list);
    addChoiceType(list);
    addAnimBlendTypes(list);
    addSetRangeType(list);
    addRemapValueType(list);
    addBlendWeightedType(list);
    addMuteType(list);
    addVectorTypes(list);
}

}  // namespace detail
}  // namespace mayastub
