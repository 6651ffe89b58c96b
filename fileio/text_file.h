// TextFile: a file read or written line by line through its own 128-byte buffer.
// Output reaches the host in blocks of exactly 128 bytes as they fill, the rest at the close.
#pragma once

#include <cstdint>

#include "common/short_text.h"
#include "platform/file_handle.h"

enum class TextMode : std::uint8_t { Closed, Input, Output };

struct TextFile {
    static constexpr std::uint16_t BufferSize = 128;

    ShortText name;
    TextMode mode = TextMode::Closed;
    platform::Handle handle = -1;
    std::uint16_t position = 0;   // next byte of the buffer
    std::uint16_t count = 0;      // bytes the buffer holds (input)
    bool lineCut = false;         // the last line read was longer than 255 and lost its rest
    std::uint32_t linesRead = 0;  // since the open: the last line read is line linesRead
    char buffer[BufferSize] = {};
};

// Each operation leaves its number in IoStatus; the caller calls CheckIo at once.
void OpenTextInput(TextFile& file, const ShortText& name);
void CreateTextOutput(TextFile& file, const ShortText& name);
ShortText ReadLine(TextFile& file);
bool TextAtEnd(TextFile& file);
void WriteLine(TextFile& file, const ShortText& text);
void CloseText(TextFile& file);
