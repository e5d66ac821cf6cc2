#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Cursor;

// One image of a Windows cursor file (".cur"): 32-bit pixels, top row first,
// each 0xAARRGGBB, and the hot spot.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32_t> argb;
};

// Parses the first image of a cursor file. Only uncompressed 32-bit images
// are read; every size and offset is checked against the data. On failure
// returns false and says why in error.
bool ParseCursorFile(const std::vector<uint8_t>& bytes, CursorImage& out, std::string& error);

// Serialises one 32-bit image as a cursor file.
std::vector<uint8_t> WriteCursorFile(const CursorImage& image);

// Loads a cursor file into an SDL colour cursor; null on any failure.
SDL_Cursor* LoadCursorFromFile(const std::string& path, std::string& error);
