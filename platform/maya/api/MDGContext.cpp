// MDGContext: the time an evaluation asks about, the scene's current time for the normal context.

#include <maya/MDGContext.h>
#include <maya/MTime.h>

#include <mayastub/Scene.h>

MDGContext MDGContext::fsNormal;

MDGContext::MDGContext() : m_time(0.0, MTime::kFilm), m_normal(true) {}
MDGContext::MDGContext(const MTime& when) : m_time(when), m_normal(false) {}

bool MDGContext::isNormal(MStatus* status) const {
    if (status)
        *status = MS::kSuccess;
    return m_normal;
}

MStatus MDGContext::getTime(MTime& when) const {
    when = m_normal ? mayastub::currentTime() : m_time;
    return MS::kSuccess;
}
