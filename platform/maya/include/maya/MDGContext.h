#pragma once

// MDGContext: the time at which a plug is read.

#include <mayastub/Export.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>

// Evaluation context: the normal one reads plugs at the scene's current time, a timed one at its
// own time.
class MAYA_STUB_EXPORT MDGContext {
  public:
    MDGContext();
    MDGContext(const MTime& when);
    MDGContext(const MDGContext& other) = default;
    MDGContext& operator=(const MDGContext& other) = default;

    bool isNormal(MStatus* status = nullptr) const;
    MStatus getTime(MTime& when) const;

    static MDGContext fsNormal;

  private:
    MTime m_time;
    bool m_normal;
};
