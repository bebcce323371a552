#pragma once

// MSelectionList: a list of nodes and DAG paths chosen by name.

#include <mayastub/Export.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <mayastub/InlineVector.h>

class MStringArray;

// add(pattern) matches node names, or DAG paths when the pattern holds '|'. Each '|' component
// and each ':' namespace segment is matched on its own, '*' and '?' never cross either. Without
// searchChildNamespacesToo only root-namespace names (or the namespaces the pattern spells out)
// match; with it the pattern also matches below any namespace. One item per match; no match
// adds nothing and returns kInvalidParameter.
class MAYA_STUB_EXPORT MSelectionList {
  public:
    MSelectionList();
    MSelectionList(const MSelectionList& other);
    ~MSelectionList();
    MSelectionList& operator=(const MSelectionList& other);

    MStatus add(const MString& matchString, bool searchChildNamespacesToo = false);
    MStatus add(const MObject& object, bool mergeWithExisting = false);
    // The stand-in knows no components: only the null component is accepted.
    MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj,
                bool mergeWithExisting = false);
    MStatus remove(unsigned int index);
    MStatus clear();
    // Inline: asked before every item of a selection is read.
    bool isEmpty(MStatus* status = nullptr) const {
        if (status)
            *status = MS::kSuccess;
        return m_items.empty();
    }
    unsigned int length(MStatus* status = nullptr) const {
        if (status)
            *status = MS::kSuccess;
        return static_cast<unsigned int>(m_items.size());
    }

    MStatus getDependNode(unsigned int index, MObject& object) const;
    MStatus getDagPath(unsigned int index, MDagPath& path) const;
    MStatus getSelectionStrings(MStringArray& strings) const;
    bool hasItem(const MObject& object, MStatus* status = nullptr) const;

  private:
    // A DAG item's path is its node and instance number, made into an MDagPath when asked for.
    struct Item {
        MObject node;
        unsigned int instance;
        bool hasPath;
    };
    static MDagPath pathOf(const Item& item);
    mayastub::InlineVector<Item, 1> m_items;
};
