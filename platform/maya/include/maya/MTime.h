#pragma once

// MTime: a time value in one of Maya's units, and the scene's time unit.

#include <mayastub/Export.h>
#include <maya/MStatus.h>

class MAYA_STUB_EXPORT MTime {
  public:
    enum Unit {
        kInvalid = 0,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,
        k15FPS = kGames,
        kFilm,
        k24FPS = kFilm,
        kPALFrame,
        k25FPS = kPALFrame,
        kNTSCFrame,
        k30FPS = kNTSCFrame,
        kShowScan,
        k48FPS = kShowScan,
        kPALField,
        k50FPS = kPALField,
        kNTSCField,
        k60FPS = kNTSCField,
        k2FPS,
        k3FPS,
        k4FPS,
        k5FPS,
        k6FPS,
        k8FPS,
        k10FPS,
        k12FPS,
        k16FPS,
        k20FPS,
        k40FPS,
        k75FPS,
        k80FPS,
        k100FPS,
        k120FPS,
        k125FPS,
        k150FPS,
        k200FPS,
        k240FPS,
        k250FPS,
        k300FPS,
        k375FPS,
        k400FPS,
        k500FPS,
        k600FPS,
        k750FPS,
        k1200FPS,
        k1500FPS,
        k2000FPS,
        k3000FPS,
        k6000FPS,
        k23_976FPS,
        k29_97FPS,
        k29_97DF,
        k47_952FPS,
        k59_94FPS,
        k44100FPS,
        k48000FPS,
        k90FPS,
        kUserDef,
        kLast
    };

    // 1.0 (the first frame) in the scene's time unit.
    MTime();
    MTime(double value, Unit unit = kFilm);
    MTime(const MTime& other) = default;
    MTime& operator=(const MTime& other) = default;

    Unit unit() const { return m_unit; }
    double value() const { return m_value; }
    MStatus setUnit(Unit unit);  // keeps the number
    MStatus setValue(double value);
    double as(Unit unit) const;
    double asUnits(Unit unit) const;

    // The scene's (user-interface) time unit.
    static Unit uiUnit();
    static MStatus setUIUnit(Unit unit);

    // Frames (or clock units) per second of a unit; 0 for kInvalid, kUserDef, kLast.
    static double ticksPerSecond(Unit unit);

    MTime operator+(const MTime& other) const;
    MTime operator+(double frames) const;
    MTime operator-(const MTime& other) const;
    MTime operator-(double frames) const;
    MTime& operator+=(const MTime& other);
    MTime& operator+=(double frames);
    MTime& operator-=(const MTime& other);
    MTime& operator-=(double frames);
    bool operator==(const MTime& other) const;
    bool operator!=(const MTime& other) const;
    bool operator<(const MTime& other) const;
    bool operator<=(const MTime& other) const;
    bool operator>(const MTime& other) const;
    bool operator>=(const MTime& other) const;

  private:
    double m_value;
    Unit m_unit;
};
