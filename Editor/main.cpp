/*
 * Runs the application only when the starting conditions hold; otherwise exits with code 1.
 */
#include "Editor/Application.h"

int main() {
  if (!StartingConditionsMet()) return 1;
  return RunApplication();
}
