// MObject as a value: a node handle that is made, copied and dropped, and counted while it lives.

#include <maya/MObject.h>

#include "ValueTally.h"

using namespace mayastub;
using namespace mayastub::detail;

const MObject MObject::kNullObj;

MObject::MObject() {
    countUp(Counted::kObject);
}
MObject::MObject(const MObject& other) : m_slot(other.m_slot), m_serial(other.m_serial) {
    countUp(Counted::kObject);
}
MObject::~MObject() {
    countDown(Counted::kObject);
}
