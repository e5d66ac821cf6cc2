#include "Engine/Core/SystemBase.h"

#include "Engine/Core/Assert.h"

std::string SystemBase::GetName() {
  // The line is the one the failure has always named.
  ReportAssertionFailure("0", "SystemBase", 6);
  return "";
}
