// The few arguments an operator types by habit. The job itself takes none: any other argument
// is ignored, as on DOS.
#pragma once

enum class Answer { Run, Help, Version, Check };

// The first argument that asks for an answer wins; Run when none does.
Answer ChooseAnswer(int count, const char* const* arguments);

// Write their text on standard output and end with status 0; they touch no file.
[[noreturn]] void AnswerHelp();
[[noreturn]] void AnswerVersion();
