// Writes JSON as it goes, byte for byte what nlohmann's dump(2) (or dump() on one line) gives
// for the same values, so a report of any size is never held as a tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace crowdproxy {

class JsonWriter {
  public:
    // indent < 0: everything on one line, without spaces.
    explicit JsonWriter(std::ostream& out, int indent = 2);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object: the member name; the next call writes its value.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    // Non-finite numbers are null, as in the tree writer.
    void number(double value);
    // A float as the report shows it: 9 significant digits, "nan", "inf", "-inf".
    void floatValue(float value);
    void floats(const float* values, size_t count);
    // Bytes that are not UTF-8 become U+FFFD.
    void string(std::string_view text);

    // Shorthands for one member.
    template <class T>
    void member(std::string_view name, const T& value);

    // The newline that ends a document.
    void endLine() { raw("\n", 1); }

    // Everything written so far reaches the stream (also done when the buffer fills).
    void flush();
    bool failed() const { return !out_; }

  private:
    void separate();  // before a value or a member name
    void raw(const char* text, size_t size);
    void raw(std::string_view text) { raw(text.data(), text.size()); }
    void newline(size_t depth);
    void quote(std::string_view text);

    std::ostream& out_;
    std::string buffer_;
    int indent_;
    std::vector<bool> nonEmpty_;  // one per open container
    bool afterKey_ = false;
};

template <class T>
void JsonWriter::member(std::string_view name, const T& value) {
    key(name);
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
