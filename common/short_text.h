// ShortText: the program's one text type, 0 to 255 single-byte characters held in place.
// Every assignment or concatenation that would pass 255 characters keeps the first 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ShortText {
    static constexpr std::size_t Capacity = 255;

    std::uint8_t length = 0;
    char bytes[Capacity];  // only the first length bytes are ever read

    ShortText() = default;
    // Copies carry only the bytes in use: texts are copied per record and mostly short.
    ShortText(const ShortText& other) : length(other.length) { CopyBytes(other); }
    ShortText& operator=(const ShortText& other) {
        if (this == &other) return *this;  // the bytes would be copied onto themselves
        length = other.length;
        CopyBytes(other);
        return *this;
    }
    ShortText(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely
    ShortText(const char* text) : ShortText(std::string_view(text)) {}

    void Assign(std::string_view text);
    ShortText& operator+=(std::string_view text);
    ShortText& operator+=(const ShortText& text) { return *this += text.View(); }
    ShortText& operator+=(const char* text) { return *this += std::string_view(text); }
    ShortText& operator+=(char byte);

    std::string_view View() const { return {bytes, length}; }
    operator std::string_view() const { return View(); }  // NOLINT
    std::size_t Length() const { return length; }
    bool Empty() const { return length == 0; }
    char operator[](std::size_t index) const { return bytes[index]; }
    char& operator[](std::size_t index) { return bytes[index]; }

  private:
    void CopyBytes(const ShortText& other);

  public:
    friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const ShortText& a, const char* b) { return a.View() == b; }
};

inline ShortText operator+(ShortText left, std::string_view right) {
    return left += right;
}
inline ShortText operator+(ShortText left, const ShortText& right) {
    return left += right;
}
inline ShortText operator+(ShortText left, const char* right) {
    return left += right;
}
inline ShortText operator+(ShortText left, char right) {
    return left += right;
}
