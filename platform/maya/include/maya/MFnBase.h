#pragma once

// MFnBase: the function sets' common part, attached to one object of the types it accepts.

#include <mayastub/Export.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MAYA_STUB_EXPORT MFnBase {
  public:
    MFnBase();
    virtual ~MFnBase();

    virtual MFn::Type type() const;
    bool hasObj(MFn::Type type) const;
    bool hasObj(const MObject& object) const;
    MObject object(MStatus* status = nullptr) const;
    // Attaches when this set accepts the object's type (by type()); otherwise detaches and
    // fails with kInvalidParameter.
    virtual MStatus setObject(MObject& object);
    virtual MStatus setObject(const MObject& object);

  protected:
    MObject m_object;

  private:
    MFnBase(const MFnBase&) = delete;
    MFnBase& operator=(const MFnBase&) = delete;
};
