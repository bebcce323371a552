// MTime: a time value and its conversion between units. Its UI unit is the scene's time unit,
// so uiUnit() and setUIUnit() live with the scene's time (scene/SceneTime.cpp).

#include <maya/MTime.h>

namespace {

bool usable(MTime::Unit unit) {
    return unit > MTime::kInvalid && unit < MTime::kUserDef;
}

double seconds(const MTime& t) {
    double rate = MTime::ticksPerSecond(t.unit());
    return rate > 0.0 ? t.value() / rate : 0.0;
}

}  // namespace

MTime::MTime() : m_value(1.0), m_unit(uiUnit()) {}
MTime::MTime(double value, Unit unit) : m_value(value), m_unit(unit) {}

MStatus MTime::setUnit(Unit unit) {
    if (!usable(unit))
        return MS::kInvalidParameter;
    m_unit = unit;
    return MS::kSuccess;
}

MStatus MTime::setValue(double value) {
    m_value = value;
    return MS::kSuccess;
}

double MTime::as(Unit unit) const {
    double from = ticksPerSecond(m_unit);
    double to = ticksPerSecond(unit);
    if (from <= 0.0 || to <= 0.0)
        return 0.0;
    if (from == to)
        return m_value;
    return m_value * to / from;
}

double MTime::asUnits(Unit unit) const {
    return as(unit);
}

double MTime::ticksPerSecond(Unit unit) {
    switch (unit) {
        case kHours:
            return 1.0 / 3600.0;
        case kMinutes:
            return 1.0 / 60.0;
        case kSeconds:
            return 1.0;
        case kMilliseconds:
            return 1000.0;
        case kGames:
            return 15.0;
        case kFilm:
            return 24.0;
        case kPALFrame:
            return 25.0;
        case kNTSCFrame:
            return 30.0;
        case kShowScan:
            return 48.0;
        case kPALField:
            return 50.0;
        case kNTSCField:
            return 60.0;
        case k2FPS:
            return 2.0;
        case k3FPS:
            return 3.0;
        case k4FPS:
            return 4.0;
        case k5FPS:
            return 5.0;
        case k6FPS:
            return 6.0;
        case k8FPS:
            return 8.0;
        case k10FPS:
            return 10.0;
        case k12FPS:
            return 12.0;
        case k16FPS:
            return 16.0;
        case k20FPS:
            return 20.0;
        case k40FPS:
            return 40.0;
        case k75FPS:
            return 75.0;
        case k80FPS:
            return 80.0;
        case k100FPS:
            return 100.0;
        case k120FPS:
            return 120.0;
        case k125FPS:
            return 125.0;
        case k150FPS:
            return 150.0;
        case k200FPS:
            return 200.0;
        case k240FPS:
            return 240.0;
        case k250FPS:
            return 250.0;
        case k300FPS:
            return 300.0;
        case k375FPS:
            return 375.0;
        case k400FPS:
            return 400.0;
        case k500FPS:
            return 500.0;
        case k600FPS:
            return 600.0;
        case k750FPS:
            return 750.0;
        case k1200FPS:
            return 1200.0;
        case k1500FPS:
            return 1500.0;
        case k2000FPS:
            return 2000.0;
        case k3000FPS:
            return 3000.0;
        case k6000FPS:
            return 6000.0;
        case k23_976FPS:
            return 24000.0 / 1001.0;
        case k29_97FPS:
            return 30000.0 / 1001.0;
        case k29_97DF:
            return 30000.0 / 1001.0;
        case k47_952FPS:
            return 48000.0 / 1001.0;
        case k59_94FPS:
            return 60000.0 / 1001.0;
        case k44100FPS:
            return 44100.0;
        case k48000FPS:
            return 48000.0;
        case k90FPS:
            return 90.0;
        default:
            return 0.0;
    }
}

MTime MTime::operator+(const MTime& other) const {
    return MTime(m_value + other.as(m_unit), m_unit);
}
MTime MTime::operator+(double frames) const {
    return MTime(m_value + frames, m_unit);
}
MTime MTime::operator-(const MTime& other) const {
    return MTime(m_value - other.as(m_unit), m_unit);
}
MTime MTime::operator-(double frames) const {
    return MTime(m_value - frames, m_unit);
}
MTime& MTime::operator+=(const MTime& other) {
    return *this = *this + other;
}
MTime& MTime::operator+=(double frames) {
    return *this = *this + frames;
}
MTime& MTime::operator-=(const MTime& other) {
    return *this = *this - other;
}
MTime& MTime::operator-=(double frames) {
    return *this = *this - frames;
}
bool MTime::operator==(const MTime& other) const {
    return seconds(*this) == seconds(other);
}
bool MTime::operator!=(const MTime& other) const {
    return !(*this == other);
}
bool MTime::operator<(const MTime& other) const {
    return seconds(*this) < seconds(other);
}
bool MTime::operator<=(const MTime& other) const {
    return seconds(*this) <= seconds(other);
}
bool MTime::operator>(const MTime& other) const {
    return seconds(*this) > seconds(other);
}
bool MTime::operator>=(const MTime& other) const {
    return seconds(*this) >= seconds(other);
}
