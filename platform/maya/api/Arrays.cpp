// The API's array classes: MStringArray, MObjectArray, MUintArray, MPlugArray, MDagPathArray.

#include <maya/MDagPath.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>
#include <maya/MStringArray.h>
#include <maya/MUintArray.h>

#include "SceneGraph.h"

using mayastub::Counted;
using mayastub::detail::countDown;
using mayastub::detail::countUp;

MStringArray::MStringArray() {
    countUp(Counted::kArray);
}
MStringArray::MStringArray(unsigned int count, const MString& value) : m_items(count, value) {
    countUp(Counted::kArray);
}
MStringArray::MStringArray(const MStringArray& other) : m_items(other.m_items) {
    countUp(Counted::kArray);
}
MStringArray::~MStringArray() {
    countDown(Counted::kArray);
}
MStringArray& MStringArray::operator=(const MStringArray& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MStringArray::append(const MString& value) {
    m_items.push_back(value);
    return MS::kSuccess;
}

MStatus MStringArray::insert(const MString& value, unsigned int index) {
    if (index > m_items.size())
        return MS::kInvalidParameter;
    m_items.insert(m_items.begin() + index, value);
    return MS::kSuccess;
}

MStatus MStringArray::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MS::kSuccess;
}

MStatus MStringArray::set(const MString& value, unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items[index] = value;
    return MS::kSuccess;
}

MStatus MStringArray::setLength(unsigned int length) {
    m_items.resize(length);
    return MS::kSuccess;
}

MStatus MStringArray::clear() {
    m_items.clear();
    return MS::kSuccess;
}

unsigned int MStringArray::length() const {
    return static_cast<unsigned int>(m_items.size());
}

MString& MStringArray::operator[](unsigned int index) {
    return m_items[index];
}
const MString& MStringArray::operator[](unsigned int index) const {
    return m_items[index];
}

MUintArray::MUintArray() {
    countUp(Counted::kArray);
}
MUintArray::MUintArray(unsigned int count, unsigned int value) : m_items(count, value) {
    countUp(Counted::kArray);
}
MUintArray::MUintArray(const MUintArray& other) : m_items(other.m_items) {
    countUp(Counted::kArray);
}
MUintArray::~MUintArray() {
    countDown(Counted::kArray);
}
MUintArray& MUintArray::operator=(const MUintArray& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MUintArray::append(unsigned int value) {
    m_items.push_back(value);
    return MS::kSuccess;
}

MStatus MUintArray::insert(unsigned int value, unsigned int index) {
    if (index > m_items.size())
        return MS::kInvalidParameter;
    m_items.insert(m_items.begin() + index, value);
    return MS::kSuccess;
}

MStatus MUintArray::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MS::kSuccess;
}

MStatus MUintArray::set(unsigned int value, unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items[index] = value;
    return MS::kSuccess;
}

MStatus MUintArray::setLength(unsigned int length) {
    m_items.resize(length);
    return MS::kSuccess;
}

MStatus MUintArray::clear() {
    m_items.clear();
    return MS::kSuccess;
}

unsigned int MUintArray::length() const {
    return static_cast<unsigned int>(m_items.size());
}

unsigned int& MUintArray::operator[](unsigned int index) {
    return m_items[index];
}
unsigned int MUintArray::operator[](unsigned int index) const {
    return m_items[index];
}

MObjectArray::MObjectArray() {
    countUp(Counted::kArray);
}
MObjectArray::MObjectArray(unsigned int count, const MObject& value) : m_items(count, value) {
    countUp(Counted::kArray);
}
MObjectArray::MObjectArray(const MObjectArray& other) : m_items(other.m_items) {
    countUp(Counted::kArray);
}
MObjectArray::~MObjectArray() {
    countDown(Counted::kArray);
}
MObjectArray& MObjectArray::operator=(const MObjectArray& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MObjectArray::append(const MObject& value) {
    m_items.push_back(value);
    return MS::kSuccess;
}

MStatus MObjectArray::insert(const MObject& value, unsigned int index) {
    if (index > m_items.size())
        return MS::kInvalidParameter;
    m_items.insert(m_items.begin() + index, value);
    return MS::kSuccess;
}

MStatus MObjectArray::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MS::kSuccess;
}

MStatus MObjectArray::set(const MObject& value, unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items[index] = value;
    return MS::kSuccess;
}

MStatus MObjectArray::setLength(unsigned int length) {
    m_items.resize(length);
    return MS::kSuccess;
}

MStatus MObjectArray::clear() {
    m_items.clear();
    return MS::kSuccess;
}

MPlugArray::MPlugArray() {
    countUp(Counted::kArray);
}
MPlugArray::MPlugArray(unsigned int count, const MPlug& value) : m_items(count, value) {
    countUp(Counted::kArray);
}
MPlugArray::MPlugArray(const MPlugArray& other) : m_items(other.m_items) {
    countUp(Counted::kArray);
}
MPlugArray::~MPlugArray() {
    countDown(Counted::kArray);
}
MPlugArray& MPlugArray::operator=(const MPlugArray& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MPlugArray::append(const MPlug& value) {
    m_items.push_back(value);
    return MS::kSuccess;
}

MStatus MPlugArray::insert(const MPlug& value, unsigned int index) {
    if (index > m_items.size())
        return MS::kInvalidParameter;
    m_items.insert(index, value);
    return MS::kSuccess;
}

MStatus MPlugArray::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(index);
    return MS::kSuccess;
}

MStatus MPlugArray::set(const MPlug& value, unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items[index] = value;
    return MS::kSuccess;
}

MStatus MPlugArray::setLength(unsigned int length) {
    m_items.resize(length);
    return MS::kSuccess;
}

MStatus MPlugArray::clear() {
    m_items.clear();
    return MS::kSuccess;
}

int MStringArray::indexOf(const MString& value) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == value)
            return static_cast<int>(i);
    return -1;
}

MDagPathArray::MDagPathArray() {
    countUp(Counted::kArray);
}
MDagPathArray::MDagPathArray(const MDagPathArray& other) : m_items(other.m_items) {
    countUp(Counted::kArray);
}
MDagPathArray::~MDagPathArray() {
    countDown(Counted::kArray);
}
MDagPathArray& MDagPathArray::operator=(const MDagPathArray& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MDagPathArray::append(const MDagPath& path) {
    m_items.push_back(path);
    return MS::kSuccess;
}

MStatus MDagPathArray::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MS::kSuccess;
}

MStatus MDagPathArray::setLength(unsigned int length) {
    m_items.resize(length);
    return MS::kSuccess;
}

MStatus MDagPathArray::clear() {
    m_items.clear();
    return MS::kSuccess;
}

unsigned int MDagPathArray::length() const {
    return static_cast<unsigned int>(m_items.size());
}
MDagPath& MDagPathArray::operator[](unsigned int index) {
    return m_items[index];
}
const MDagPath& MDagPathArray::operator[](unsigned int index) const {
    return m_items[index];
}
