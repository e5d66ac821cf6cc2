/*
 * Reports an assertion for systems that do not override GetName.
 */
#include "Engine/Core/SystemBase.h"

#include "Engine/Core/Assert.h"

std::string SystemBase::GetName() {
  ReportAssertionFailure("0", "SystemBase", assert_line::kSystemBaseGetName);
  return "";
}
