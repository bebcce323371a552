// Writes JSON as it goes, byte for byte what nlohmann's dump(2) (or dump() on one line) gives
// for the same values, so a report of any size is never held as a tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace crowdproxy {

// A member name made ready once, for one that is written many times at one depth.
class JsonKey {
  public:
    JsonKey() = default;

  private:
    friend class JsonWriter;
    std::string name_;
    size_t depth_ = SIZE_MAX;
    std::string first_;  // as the first member of its object
    std::string later_;  // after another member
};

class JsonWriter {
  public:
    // indent < 0: everything on one line, without spaces.
    explicit JsonWriter(std::ostream& out, int indent = 2);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // Inside an object: the member name; the next call writes its value.
    void key(std::string_view name);
    // The name as key() writes it for a member of the object open now (or of another object
    // at the same depth), and the same bytes written from it.
    JsonKey makeKey(std::string_view name) const;
    void key(const JsonKey& name);

    void null() { word("null", 4); }
    void boolean(bool value) { value ? word("true", 4) : word("false", 5); }
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    // Non-finite numbers are null, as in the tree writer.
    void number(double value);
    // A float as the report shows it: 9 significant digits, "nan", "inf", "-inf".
    void floatValue(float value);
    void floats(const float* values, size_t count);
    // Bytes that are not UTF-8 become U+FFFD.
    void string(std::string_view text);
    // The same, for a text isPlain() has already been asked about.
    void string(std::string_view text, bool plain);
    // Whether the text is written as it is, without escapes.
    static bool isPlain(std::string_view text);

    // Shorthands for one member.
    template <class T>
    void member(std::string_view name, const T& value) {
        key(name);
        value_(value);
    }
    template <class T>
    void member(const JsonKey& name, const T& value) {
        key(name);
        value_(value);
    }

    // The newline that ends a document.
    void endLine() { raw("\n", 1); }

    // Everything written so far reaches the stream (also done when the buffer fills).
    void flush();
    bool failed() const { return !out_; }

  private:
    template <class T>
    void value_(const T& value);
    // Room for size more bytes at at_; what the buffer holds may go to the stream first.
    char* room(size_t size) {
        if (static_cast<size_t>(end_ - at_) < size) {
            makeRoom(size);
        }
        return at_;
    }
    void makeRoom(size_t size);
    // The most separator() writes.
    size_t separatorSize() const { return 2 + lineIndent_; }
    // The comma and line break before a value or a member name.
    char* separator(char* at);
    void open(char bracket);
    void close(char bracket);
    void word(const char* text, size_t size);
    void raw(const char* text, size_t size);
    void quote(std::string_view text);

    std::ostream& out_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    char* at_;
    char* end_;
    int indent_;
    size_t lineIndent_ = 0;                // spaces before a line at the current depth
    std::vector<unsigned char> nonEmpty_;  // one per open container
    bool afterKey_ = false;
};

template <class T>
void JsonWriter::value_(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        boolean(value);
    } else if constexpr (std::is_same_v<T, double>) {
        number(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        integer(value);
    } else if constexpr (std::is_integral_v<T>) {
        unsignedInteger(value);
    } else {
        string(value);
    }
}

}  // namespace crowdproxy
