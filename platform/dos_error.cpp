// The meaning of each DOS error number, as the operator reads it beside the number.
#include "platform/dos_error.h"

// Maps a raw number, not a DosError, to fixed wording, so numbers with no enumerator, such as 151
// or 154, get a meaning too. Each return is a view of a string literal, valid for the whole run,
// so the caller frees nothing and no number yields an empty text.
std::string_view DosErrorMeaning(std::uint16_t number) {
    switch (number) {
        case 2:
            return "file not found";
        case 3:
            return "path not found";
        case 4:
            return "too many open files";
        case 5:
            return "access denied";
        case 8:
            return "insufficient memory";
        case 100:
            return "disk read error";
        case 101:
            return "disk write error";
        case 103:
            return "file not open";
        case 104:
            return "file not open for input";
        case 105:
            return "file not open for output";
        case 150:
            return "write-protected disk";
        case 151:
            return "unknown unit";
        case 152:
            return "drive not ready";
        case 153:
            return "unknown command";
        case 154:
            return "data error";
        case 155:
            return "bad request structure length";
        case 156:
            return "seek error";
        case 157:
            return "unknown media type";
        case 158:
            return "sector not found";
        case 159:
            return "printer out of paper";
        case 160:
            return "write fault";
        case 161:
            return "read fault";
        case 162:
            return "general failure";
        case 163:
            return "sharing violation";
        case 164:
            return "lock violation";
        case 165:
            return "invalid disk change";
        case 201:
            return "range check";
        default:
            // Cases above take all of 150 to 165, so the range test decides only for 166 to 181:
            // 170 gives "device error", while 6 and 182 give "system error". Zero, DosError::None,
            // also lands here and reads "system error", so success must be ruled out before
            // asking.
            return number > 150 && number <= 181 ? "device error" : "system error";
    }
}
