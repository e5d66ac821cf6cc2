#pragma once
// Assertions that stay active in every build type. A failure reports the
// expression, the source's base name and the line, and execution goes on:
// callers handle the failed condition themselves.

using AssertionHandler = void (*)(const char* expression, const char* source, int line);

// Reports one failed assertion through the current handler (by default a line
// on standard error: "Assertion failed: <expr>, file <source>, line <n>").
void ReportAssertionFailure(const char* expression, const char* source, int line);

// Replaces the handler (tests record failures); returns the previous one.
// Passing nullptr restores the default handler.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

// Number of failures reported since the program started.
int AssertionFailureCount();

// ENGINE_ASSERT("FactoryBase", id < count) evaluates to the condition's value.
#define ENGINE_ASSERT(source, expr) \
  ((expr) ? true : (::ReportAssertionFailure(#expr, (source), __LINE__), false))
