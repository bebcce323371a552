// The scene's time unit (MTime's UI unit) and current time.

#include "SceneGraph.h"

#include <cmath>
#include <string>

namespace mayastub {

using namespace detail;

namespace {

bool usableUnit(MTime::Unit unit) {
    return unit > MTime::kInvalid && unit < MTime::kUserDef;
}

struct UnitName {
    MTime::Unit unit;
    const char* name;
};

const UnitName kUnitNames[] = {
    {MTime::kHours, "hour"},          {MTime::kMinutes, "min"},
    {MTime::kSeconds, "sec"},         {MTime::kMilliseconds, "millisec"},
    {MTime::kGames, "game"},          {MTime::kFilm, "film"},
    {MTime::kPALFrame, "pal"},        {MTime::kNTSCFrame, "ntsc"},
    {MTime::kShowScan, "show"},       {MTime::kPALField, "palf"},
    {MTime::kNTSCField, "ntscf"},     {MTime::k23_976FPS, "23.976fps"},
    {MTime::k29_97FPS, "29.97fps"},   {MTime::k29_97DF, "29.97df"},
    {MTime::k47_952FPS, "47.952fps"}, {MTime::k59_94FPS, "59.94fps"},
    {MTime::k44100FPS, "44100fps"},   {MTime::k48000FPS, "48000fps"},
};

}  // namespace

MStatus setTimeUnit(MTime::Unit unit) {
    if (!usableUnit(unit))
        return MS::kInvalidParameter;
    scene().unit = unit;
    ++scene().revision;
    return MS::kSuccess;
}

MTime::Unit timeUnit() {
    return scene().unit;
}

void setCurrentTime(const MTime& time) {
    Scene& s = scene();
    if (!usableUnit(time.unit()))
        return;
    s.currentValue = time.value();
    s.currentUnit = time.unit();
}

MTime currentTime() {
    Scene& s = scene();
    MTime t(s.currentValue, s.currentUnit);
    return MTime(t.as(s.unit), s.unit);
}

bool timeUnitFromString(const std::string& text, MTime::Unit& unit) {
    for (const UnitName& u : kUnitNames)
        if (text == u.name) {
            unit = u.unit;
            return true;
        }
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "fps") == 0) {
        std::string digits = text.substr(0, text.size() - 3);
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        double rate = std::strtod(digits.c_str(), nullptr);
        for (int u = MTime::kGames; u < MTime::kUserDef; ++u) {
            MTime::Unit cand = static_cast<MTime::Unit>(u);
            if (cand == MTime::k29_97DF)
                continue;
            if (MTime::ticksPerSecond(cand) == rate) {
                unit = cand;
                return true;
            }
        }
    }
    return false;
}

std::string timeUnitName(MTime::Unit unit) {
    for (const UnitName& u : kUnitNames)
        if (u.unit == unit)
            return u.name;
    if (!usableUnit(unit))
        return std::string();
    double rate = MTime::ticksPerSecond(unit);
    return std::to_string(static_cast<long long>(std::llround(rate))) + "fps";
}

}  // namespace mayastub

MTime::Unit MTime::uiUnit() {
    return mayastub::timeUnit();
}
MStatus MTime::setUIUnit(Unit unit) {
    return mayastub::setTimeUnit(unit);
}
