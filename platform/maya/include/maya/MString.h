#pragma once

// MString: Maya's text type, held as UTF-8.

#include <mayastub/Export.h>

#include <iosfwd>
#include <string>

// Text is held as UTF-8 bytes; asChar() and asUTF8() hand out the same buffer, which is what a
// UTF-8 or C locale gives in Maya too.
class MAYA_FOUNDATION_EXPORT MString {
  public:
    MString();
    MString(const char* text);
    MString(const char* text, int byteCount);
    MString(const MString& other);
    MString(MString&& other) noexcept;
    ~MString();

    MString& operator=(const MString& other);
    MString& operator=(MString&& other) noexcept;
    MString& operator=(const char* text);

    MString& operator+=(const MString& other);
    MString& operator+=(const char* text);
    MString& operator+=(int value);           // "%d"
    MString& operator+=(unsigned int value);  // "%u"
    MString& operator+=(float value);         // shortest text that reads back as the same float
    MString& operator+=(double value);        // shortest text that reads back as the same double

    MString operator+(const MString& other) const;
    MString operator+(const char* text) const;

    bool operator==(const MString& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const MString& other) const;
    bool operator!=(const char* text) const;
    bool operator<(const MString& other) const;  // unsigned byte order

    const char* asChar() const;
    const char* asChar(int& byteCount) const;
    const char* asUTF8() const;
    const char* asUTF8(int& byteCount) const;

    // Byte count, and character count of the UTF-8 text.
    unsigned int length() const;
    unsigned int numChars() const;
    bool isEmpty() const { return m_text.empty(); }

    MString& set(const char* text);
    MString& set(double value, int decimalPlaces);
    MString substring(int start, int end) const;  // bytes start..end inclusive
    int index(char c) const;
    int rindex(char c) const;
    MString toLowerCase() const;
    MString toUpperCase() const;

  private:
    std::string m_text;
};

MAYA_FOUNDATION_EXPORT MString operator+(const char* text, const MString& s);
MAYA_FOUNDATION_EXPORT std::ostream& operator<<(std::ostream& os, const MString& s);
