// The few arguments an operator types by habit. The job itself takes none: a word or a DOS
// switch (/X) is ignored, as on DOS; an option that is not one of ours is refused, so a
// mistyped one never starts a live run.
#pragma once

enum class Answer { Run, Help, Version, Check, Refuse };

struct Choice {
    Answer answer = Answer::Run;
    const char* argument = nullptr;  // the argument refused, for Refuse
};

// The first argument that is answered or refused wins; Run when none is.
Choice ChooseAnswer(int count, const char* const* arguments);

// Write their text on standard output and end with status 0; they touch no file.
[[noreturn]] void AnswerHelp();
[[noreturn]] void AnswerVersion();

// Names the argument and gives the usage on standard error; ends with status 64, the usage
// error, which no DOS number here takes. Touches no file.
[[noreturn]] void RefuseOption(const char* argument);
