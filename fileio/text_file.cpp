// TextFile: line input and output through the file's own 128-byte buffer.
#include "fileio/text_file.h"

#include <cstring>
#include <string>

#include "fileio/check_io.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

// A read that gives 0 bytes means no byte is left; a failed read leaves its number.
bool Refill(TextFile& file) {
    std::size_t got = 0;
    const std::uint32_t mark = notes::Mark();
    const DosError error = platform::ReadBytes(file.handle, file.buffer, TextFile::BufferSize, got);
    file.position = 0;
    file.count = static_cast<std::uint16_t>(error == DosError::None ? got : 0);
    if (error != DosError::None) {
        IoStatus = error;
        notes::NoteFailedOperation(notes::Operation::Reading, file.name.View(),
                                   DosErrorNumber(error), mark);
    }
    return file.count > 0;
}

// The next byte without taking it; false when no byte is left or the read failed.
bool PeekByte(TextFile& file, char& byte) {
    if (file.position >= file.count && !Refill(file)) return false;
    byte = file.buffer[file.position];
    return true;
}

// Hands the full buffer to the host; fewer bytes written means the disk is full.
void WriteBlock(TextFile& file) {
    std::size_t written = 0;
    const std::uint32_t mark = notes::Mark();
    const DosError error = platform::WriteBytes(file.handle, file.buffer, file.position, written);
    if (error != DosError::None) {
        IoStatus = error;
    } else if (written < file.position) {
        IoStatus = DosError::DiskWriteError;
        // The host's words, where it gave any, say why; otherwise the count does.
        if (notes::Mark() == mark) {
            notes::NoteFinding("the host took " + std::to_string(written) + " of " +
                               std::to_string(file.position) + " bytes (the disk is full)");
        }
    }
    if (IoStatus != DosError::None) {
        notes::NoteFailedOperation(notes::Operation::Writing, file.name.View(),
                                   DosErrorNumber(IoStatus), mark);
    }
    file.position = 0;
}

// Fills the buffer from the bytes, handing each full block to the host as it fills; stops at
// the first failed block.
void PutBytes(TextFile& file, const char* bytes, std::size_t count) {
    while (count > 0 && IoStatus == DosError::None) {
        const std::size_t room = TextFile::BufferSize - file.position;
        const std::size_t taken = count < room ? count : room;
        std::memcpy(file.buffer + file.position, bytes, taken);
        file.position = static_cast<std::uint16_t>(file.position + taken);
        bytes += taken;
        count -= taken;
        if (file.position == TextFile::BufferSize) WriteBlock(file);
    }
}

void CloseIfOpen(TextFile& file) {
    if (file.mode != TextMode::Closed) CloseText(file);
}

void Reset(TextFile& file, const ShortText& name) {
    file.name = name;
    file.position = 0;
    file.count = 0;
    file.linesRead = 0;
}

}  // namespace

void OpenTextInput(TextFile& file, const ShortText& name) {
    CloseIfOpen(file);
    Reset(file, name);
    const std::uint32_t mark = notes::Mark();
    IoStatus = platform::OpenExisting(name.View(), platform::Access::Read, file.handle);
    if (IoStatus == DosError::None) {
        file.mode = TextMode::Input;
    } else {
        notes::NoteFailedOperation(notes::Operation::Opening, name.View(), DosErrorNumber(IoStatus),
                                   mark);
    }
}

void CreateTextOutput(TextFile& file, const ShortText& name) {
    CloseIfOpen(file);
    Reset(file, name);
    // The host would see only the part before a NUL; creating or emptying that file instead
    // of the one the whole name designates would destroy another file.
    const std::uint32_t mark = notes::Mark();
    if (std::memchr(name.bytes, '\0', name.length) != nullptr) {
        IoStatus = DosError::PathNotFound;
        notes::NoteFinding("the name holds a NUL byte (a ListDir filled out with zero bytes?)");
    } else {
        IoStatus = platform::CreateOrEmpty(name.View(), file.handle);
    }
    if (IoStatus == DosError::None) {
        file.mode = TextMode::Output;
    } else {
        notes::NoteFailedOperation(notes::Operation::Creating, name.View(),
                                   DosErrorNumber(IoStatus), mark);
    }
}

ShortText ReadLine(TextFile& file) {
    ShortText line;
    if (file.mode != TextMode::Input) {
        IoStatus = DosError::FileNotOpenForInput;
        return line;
    }
    IoStatus = DosError::None;
    ++file.linesRead;
    char byte = 0;
    while (line.length < ShortText::Capacity && PeekByte(file, byte) && byte != '\r' &&
           byte != '\n' && byte != '\x1A') {
        line += byte;
        ++file.position;
    }
    // The rest of the line, up to and with its line end: CR LF, CR or LF alone (editors of
    // this host end lines with LF alone). A 26 is kept.
    file.lineCut = false;
    while (IoStatus == DosError::None && PeekByte(file, byte) && byte != '\x1A') {
        ++file.position;
        if (byte == '\n') break;
        if (byte == '\r') {
            if (PeekByte(file, byte) && byte == '\n') ++file.position;
            break;
        }
        file.lineCut = true;
    }
    return line;
}

bool TextAtEnd(TextFile& file) {
    if (file.mode != TextMode::Input) {
        IoStatus = DosError::FileNotOpenForInput;
        return false;
    }
    IoStatus = DosError::None;
    char byte = 0;
    if (!PeekByte(file, byte)) return IoStatus == DosError::None;
    return byte == '\x1A';
}

void WriteLine(TextFile& file, const ShortText& text) {
    if (file.mode != TextMode::Output) {
        IoStatus = DosError::FileNotOpenForOutput;
        return;
    }
    IoStatus = DosError::None;
    PutBytes(file, text.bytes, text.length);
    PutBytes(file, "\r\n", 2);
}

void CloseText(TextFile& file) {
    if (file.mode == TextMode::Closed) {
        IoStatus = DosError::FileNotOpen;
        return;
    }
    IoStatus = DosError::None;
    const bool output = file.mode == TextMode::Output;
    if (output && file.position > 0) WriteBlock(file);
    // The file is closed even when the last block failed, and then keeps what it held before;
    // the close's number wins.
    const std::uint32_t mark = notes::Mark();
    const DosError closeError = output
                                    ? platform::CloseOutput(file.handle, IoStatus == DosError::None)
                                    : platform::Close(file.handle);
    if (closeError != DosError::None) {
        IoStatus = closeError;
        notes::NoteFailedOperation(notes::Operation::Closing, file.name.View(),
                                   DosErrorNumber(closeError), mark);
    }
    file.mode = TextMode::Closed;
    file.handle = -1;
}
