#pragma once

// MString: Maya's text type, held as UTF-8.

#include <mayastub/Export.h>

#include <cstddef>
#include <iosfwd>

// Text is held as UTF-8 bytes; asChar() and asUTF8() hand out the same buffer, which is what a
// UTF-8 or C locale gives in Maya too. Names, unique names and plug texts are made and dropped
// by the million, so texts up to kInlineBytes - 1 bytes live in the object itself and only
// longer ones take a heap block.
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
    bool isEmpty() const { return m_size == 0; }

    MString& set(const char* text);
    MString& set(double value, int decimalPlaces);
    MString substring(int start, int end) const;  // bytes start..end inclusive
    int index(char c) const;
    int rindex(char c) const;
    MString toLowerCase() const;
    MString toUpperCase() const;

  private:
    static constexpr unsigned int kInlineBytes = 48;  // the object stays 64 bytes

    // Inline in MString.cpp, the only place that calls them.
    inline void assign(const char* text, std::size_t byteCount);
    inline void append(const char* text, std::size_t byteCount);
    // Room for byteCount bytes besides the NUL, the text kept. Returns the heap block given up
    // (or null), for the caller to free once its source, which may lie in it, has been copied.
    char* grow(std::size_t byteCount);
    inline void becomeEmptyInline() noexcept;
    inline MString joined(const char* text, std::size_t byteCount) const;  // one block at most
    template <class Integer>
    void appendInteger(Integer value);  // in the spare room when it fits

    // Always NUL-terminated; points at m_inline unless the text outgrew it.
    char* m_data = m_inline;
    unsigned int m_size = 0;
    unsigned int m_capacity = kInlineBytes - 1;  // bytes the buffer holds besides the NUL
    char m_inline[kInlineBytes];
};

MAYA_FOUNDATION_EXPORT MString operator+(const char* text, const MString& s);
MAYA_FOUNDATION_EXPORT std::ostream& operator<<(std::ostream& os, const MString& s);
