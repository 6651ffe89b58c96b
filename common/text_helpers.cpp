// The shared text helpers.
#include "common/text_helpers.h"

#include <algorithm>

// Builds each result as a new ShortText and returns it by value, so the argument is left as it was
// and no heap is used.
ShortText UpperCase(const ShortText& text) {
    ShortText result = text;
    for (std::size_t i = 0; i < result.length; ++i)
        result.bytes[i] = UpperCaseByte(result.bytes[i]);
    return result;
}

ShortText TrimRight(const ShortText& text) {
    // A text of spaces alone brings kept down to 0 and gives an empty text.
    std::size_t kept = text.length;
    while (kept > 0 && text.bytes[kept - 1] == ' ') --kept;
    return ShortText(std::string_view(text.bytes, kept));
}

ShortText LeftText(const ShortText& text, std::uint8_t count) {
    return ShortText(std::string_view(text.bytes, std::min<std::size_t>(count, text.length)));
}

ShortText Replicate(std::uint8_t count, char byte) {
    ShortText result;
    // A count is at most 255, exactly Capacity, so the fill cannot run past bytes.
    std::fill_n(result.bytes, count, byte);
    result.length = count;
    return result;
}

ShortText LongToText(std::int32_t number) {
    // Work in 64 bits so the most negative number has a magnitude too.
    std::int64_t magnitude = number;
    ShortText result;
    if (magnitude < 0) {
        result += '-';
        magnitude = -magnitude;
    }
    char digits[20];
    std::size_t count = 0;
    // Digits come out lowest first and are appended backwards: -120 stores 0, 2, 1 and gives
    // "-120". Testing after the first pass lets 0 give "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) result += digits[--count];
    return result;
}
