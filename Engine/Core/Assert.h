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

// The lines that some failures name, whatever line reports them. The text of
// an assertion line is part of this program's output, which callers and tools
// match, so these numbers are fixed; nothing else may reuse them.
namespace assert_line {
// FactoryBase: AddComponent for a type without a manager.
inline constexpr int kFactoryAddComponent = 186;
// FactoryBase: RemoveComponent of a component whose type has no manager.
inline constexpr int kFactoryRemoveComponent = 242;
// FactoryBase: CreateComponentByName of a prototype whose type has no manager.
inline constexpr int kFactoryCreateByName = 473;
// SystemBase: GetName of a system that does not name itself.
inline constexpr int kSystemBaseGetName = 6;
}  // namespace assert_line

// ENGINE_ASSERT("FactoryBase", id < count) evaluates to the condition's value.
#define ENGINE_ASSERT(source, expr) \
  ((expr) ? true : (::ReportAssertionFailure(#expr, (source), __LINE__), false))
