#include "Editor/Application.h"

int main() { return RunApplication(); }
