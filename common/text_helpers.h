// The text helpers every part of the program shares: fields of fixed records, case, trimming,
// cutting, repeating and number formatting, all on ShortText and without a heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ascii_case.h"
#include "common/short_text.h"

// A fixed-width character field inside a record: no length byte, no terminator.
template <std::size_t Width>
struct FixedField {
    char bytes[Width];
};

// The whole field, every byte kept: spaces and zero bytes alike.
template <std::size_t Width>
ShortText FieldText(const FixedField<Width>& field) {
    static_assert(Width <= ShortText::Capacity);
    return ShortText(std::string_view(field.bytes, Width));
}

// Each byte by UpperCaseByte.
ShortText UpperCase(const ShortText& text);

// Removes trailing spaces (32) only.
ShortText TrimRight(const ShortText& text);

ShortText LeftText(const ShortText& text, std::uint8_t count);
ShortText Replicate(std::uint8_t count, char byte);
ShortText LongToText(std::int32_t number);
