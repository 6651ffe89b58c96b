// ShortText: assignment and concatenation with the cut at 255 characters.
#include "common/short_text.h"

#include <algorithm>
#include <cstring>

// The assigning and appending forms clip to the free room before they set length, so length never
// passes 255 and always fits its one byte.
void ShortText::Assign(std::string_view text) {
    const std::size_t kept = std::min(text.size(), Capacity);
    // memmove rather than memcpy, since text may view part of this same object's bytes.
    if (kept > 0) std::memmove(bytes, text.data(), kept);  // an empty view may hold no pointer
    length = static_cast<std::uint8_t>(kept);
}

ShortText& ShortText::operator+=(std::string_view text) {
    // With length 250 and ten bytes to add, kept is 5; a full text gains nothing.
    const std::size_t kept = std::min(text.size(), Capacity - length);
    if (kept > 0) std::memmove(bytes + length, text.data(), kept);
    length = static_cast<std::uint8_t>(length + kept);
    return *this;
}

ShortText& ShortText::operator+=(char byte) {
    if (length < Capacity) bytes[length++] = byte;
    return *this;
}

void ShortText::CopyBytes(const ShortText& other) {
    if (this != &other) std::memcpy(bytes, other.bytes, other.length);
}
