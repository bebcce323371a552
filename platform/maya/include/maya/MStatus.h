#pragma once

// MStatus: the result code of a Maya API call, with its error text.

#include <mayastub/Export.h>

namespace MS {
enum MStatusCode {
    kSuccess = 0,
    kFailure,
    kInsufficientMemory,
    kInvalidParameter,
    kLicenseFailure,
    kUnknownParameter,
    kNotImplemented,
    kNotFound,
    kEndOfFile
};
}  // namespace MS

class MString;

class MAYA_FOUNDATION_EXPORT MStatus {
  public:
    using MStatusCode = MS::MStatusCode;
    static constexpr MStatusCode kSuccess = MS::kSuccess;
    static constexpr MStatusCode kFailure = MS::kFailure;
    static constexpr MStatusCode kInsufficientMemory = MS::kInsufficientMemory;
    static constexpr MStatusCode kInvalidParameter = MS::kInvalidParameter;
    static constexpr MStatusCode kLicenseFailure = MS::kLicenseFailure;
    static constexpr MStatusCode kUnknownParameter = MS::kUnknownParameter;
    static constexpr MStatusCode kNotImplemented = MS::kNotImplemented;
    static constexpr MStatusCode kNotFound = MS::kNotFound;
    static constexpr MStatusCode kEndOfFile = MS::kEndOfFile;

    MStatus() = default;
    MStatus(MStatusCode code) : m_code(code) {}

    bool error() const { return m_code != MS::kSuccess; }
    void clear() { m_code = MS::kSuccess; }
    MStatusCode statusCode() const { return m_code; }
    // Text naming the code, e.g. "kInvalidParameter".
    MString errorString() const;
    // Writes the message and the code's name to stderr.
    void perror(const char* message) const;

    operator bool() const { return m_code == MS::kSuccess; }
    bool operator==(const MStatus& other) const { return m_code == other.m_code; }
    bool operator==(MStatusCode code) const { return m_code == code; }
    bool operator!=(const MStatus& other) const { return m_code != other.m_code; }
    bool operator!=(MStatusCode code) const { return m_code != code; }

  private:
    MStatusCode m_code = MS::kSuccess;
};
