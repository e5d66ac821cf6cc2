#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Engine.h"
#include "Platform/FileSystem.h"
#include "Platform/GlWindow.h"

// A folder of its own for the running test, below the working folder, made
// empty; tests of one executable may run at the same time.
std::filesystem::path FreshTestFolder();

// Writes bytes to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// An exactly sized heap copy of the first n bytes, so that reading past its
// end is caught by AddressSanitizer.
std::vector<uint8_t> Prefix(const std::string& bytes, size_t n);

// A test with an engine (for its log) and a small hidden window with a
// current OpenGL 4.3 core context.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The engine log so far.
  const std::string& Log() const { return engine.mLogText; }

  Engine engine;
  GlWindow window;
};
