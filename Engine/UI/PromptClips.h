#pragma once
#include <array>
#include <cstdint>

// A prompt clip: the sprite-sheet cells it runs through, whether it loops,
// whether the element stays shown on its last cell, and the clip it chains
// to at the end (-1 for none).
struct PromptClip {
  int32_t startFrame;
  int32_t endFrame;
  int32_t loop;
  int32_t displayAfter;
  int32_t changeTo;
};

// The clips gameplay starts with ShowInGameUI, by clip number.
inline constexpr std::array<PromptClip, 36> PromptClipTable = {{
    {0, 11, 0, 1, -1},  {11, 18, 0, 0, -1}, {19, 26, 0, 1, 3},  {34, 36, 1, 1, -1}, {36, 44, 0, 0, -1},
    {26, 33, 0, 1, 6},  {11, 11, 0, 1, -1}, {0, 9, 0, 1, -1},   {9, 18, 0, 0, -1},  {19, 22, 0, 1, -1},
    {22, 25, 0, 1, -1}, {8, 8, 0, 1, -1},   {0, 3, 1, 1, -1},   {4, 7, 1, 1, -1},   {0, 8, 0, 1, -1},
    {22, 23, 0, 1, -1}, {8, 8, 0, 1, -1},   {16, 19, 0, 1, -1}, {0, 8, 0, 1, -1},   {15, 16, 0, 1, -1},
    {10, 12, 0, 1, -1}, {0, 10, 0, 1, -1},  {11, 20, 0, 1, -1}, {0, 9, 0, 1, -1},   {9, 12, 0, 0, -1},
    {0, 5, 0, 1, -1},   {6, 11, 0, 0, -1},  {0, 8, 0, 1, -1},   {9, 9, 0, 1, -1},   {10, 13, 0, 0, -1},
    {0, 8, 0, 1, -1},   {9, 9, 0, 1, -1},   {10, 13, 0, 0, -1}, {0, 8, 0, 1, -1},   {9, 9, 0, 1, -1},
    {10, 13, 0, 0, -1},
}};

// The prompt texture of a clip in an input mode (mouse and keyboard, or
// keyboard only and gamepad); null for clips whose texture is left as it is.
const char* PromptTexture(int clip, bool usingMouse);
