/*
 * Checks the platform layer: folder listings, asset paths, the translation of SDL input into
 * Windows-style messages, cursor files and worker threads. The file tests work in a temporary
 * folder with the process id in its name, so runs side by side don't collide. The input tests fill
 * in SDL events by hand and need no window, and the cursor test writes an image, reads it back and
 * then damages the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/CursorFile.h"
#include "Platform/FileSystem.h"
#include "Platform/JobScheduler.h"
#include "Platform/WindowMessages.h"

namespace fs = std::filesystem;

TEST(Platform, DirectoryListingOrder) {
  const fs::path dir = fs::temp_directory_path() / ("velith_listing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "subfolder");
  // "b.txt" and "B.txt" are two files only where the file system tells upper from lower case,
  // which the counts below rely on.
  for (const char* name : {"b.txt", "B.txt", "a.txt", "C.txt", "a", "ab.txt", "Aa.txt"}) {
    std::ofstream(dir / name) << "x";
  }
  // Case is ignored at first, so "Aa.txt" falls between "a.txt" and "ab.txt"; names equal but for
  // case put the capital first, as in "B.txt", "b.txt".
  EXPECT_EQ(ListDirectory(dir.string()),
            (std::vector<std::string>{"a", "a.txt", "Aa.txt", "ab.txt", "B.txt", "b.txt", "C.txt"}));
  // With false the subfolder is listed too: seven files and one folder.
  EXPECT_EQ(ListDirectory(dir.string(), false).size(), 8u);
  EXPECT_TRUE(ListDirectory((dir / "missing").string()).empty());
  EXPECT_TRUE(IsRegularFile((dir / "a.txt").string()));
  EXPECT_FALSE(IsRegularFile((dir / "subfolder").string()));
  EXPECT_FALSE(IsRegularFile(""));
  std::string content;
  // On Linux opening a folder for reading can succeed, and only the read itself fails, so a check
  // of the open alone would not be enough.
  EXPECT_FALSE(ReadWholeFile((dir / "subfolder").string(), content));
  EXPECT_TRUE(ReadWholeFile((dir / "a.txt").string(), content));
  EXPECT_EQ(content, "x");
  fs::remove_all(dir);
}

TEST(Platform, AssetPathsStayInsideTheirFolder) {
  const fs::path dir = fs::temp_directory_path() / ("velith_paths_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work/Assets/Lua");
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "work/Assets/Lua/a.lua") << "x";
  std::ofstream(dir / "outside/secret.txt") << "x";
  fs::create_directory_symlink(dir / "outside", dir / "work/Assets/Out");
  // The target does not exist, so a plain existence check, which follows links, would take this
  // for a new file inside Assets.
  fs::create_symlink(dir / "outside/missing.txt", dir / "work/Assets/dangling.txt");
  // A relative target is resolved from the link's own folder, so this one leads to
  // work/Assets/Lua/a.lua.
  fs::create_symlink("Lua/a.lua", dir / "work/Assets/inner.lua");
  const fs::path previous = fs::current_path();
  // The paths under test are relative, so "work" has to be the current folder while they are
  // resolved.
  fs::current_path(dir / "work");

  struct Case {
    const char* given;
    bool accepted;
    const char* normalized;
  };
  // Accepted paths come back with forward slashes and without "." or doubled separators, but a
  // link keeps its own name. A backslash counts as a separator at the start too; on Linux it would
  // otherwise be part of an ordinary file name.
  const Case cases[] = {
      {"Assets/Lua/a.lua", true, "Assets/Lua/a.lua"},
      {"Assets\\Lua\\a.lua", true, "Assets/Lua/a.lua"},
      {"Assets//Lua/./a.lua", true, "Assets/Lua/a.lua"},
      {"Assets/Lua/new.lua", true, "Assets/Lua/new.lua"},       // not there yet: its folder counts
      {"Assets/NewFolder/x.txt", true, "Assets/NewFolder/x.txt"},
      {"Assets/inner.lua", true, "Assets/inner.lua"},           // a link that stays inside
      {"Assets/Out/secret.txt", false, ""},                     // a link that leads out
      {"Assets/Out/new.txt", false, ""},
      {"Assets/dangling.txt", false, ""},                       // would create a file outside
      {"/etc/passwd", false, ""},
      {"\\etc\\passwd", false, ""},
      {"Assets/../../outside/secret.txt", false, ""},
      {"Assets\\..\\x", false, ""},
      {"..", false, ""},
      {"a.lua", false, ""},                                      // outside Assets/
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ResolveAssetPath(c.given, "Assets/", out), c.accepted) << c.given;
    if (c.accepted) {
      EXPECT_EQ(out, c.normalized) << c.given;
    }
  }
  // Leave the folder before deleting it: a process whose working folder is gone can no longer ask
  // for its current path.
  fs::current_path(previous);
  fs::remove_all(dir);
}

TEST(Platform, VirtualKeyCodes) {
  struct Case {
    SDL_Scancode scancode;
    int vk;
    int sided;
  };
  // `vk` is the code both sides of a key share, `sided` tells left from right and is 0 for keys
  // without sides. Letters and digits use their ASCII codes, and ranges count up: F1 is 0x70, so
  // F24 is 0x70 + 23 = 0x87. A `vk` of 0 means the key has no code.
  const Case cases[] = {
      {SDL_SCANCODE_W, 'W', 0},          {SDL_SCANCODE_A, 'A', 0},         {SDL_SCANCODE_0, '0', 0},
      {SDL_SCANCODE_7, '7', 0},          {SDL_SCANCODE_F1, 0x70, 0},       {SDL_SCANCODE_F7, 0x76, 0},
      {SDL_SCANCODE_F24, 0x87, 0},       {SDL_SCANCODE_SPACE, 0x20, 0},    {SDL_SCANCODE_ESCAPE, 0x1B, 0},
      {SDL_SCANCODE_RETURN, 0x0D, 0},    {SDL_SCANCODE_KP_ENTER, 0x0D, 0}, {SDL_SCANCODE_DELETE, 0x2E, 0},
      {SDL_SCANCODE_UP, 0x26, 0},        {SDL_SCANCODE_KP_0, 0x60, 0},     {SDL_SCANCODE_KP_9, 0x69, 0},
      {SDL_SCANCODE_KP_PLUS, 0x6B, 0},   {SDL_SCANCODE_MINUS, 0xBD, 0},    {SDL_SCANCODE_GRAVE, 0xC0, 0},
      {SDL_SCANCODE_LSHIFT, 16, 160},    {SDL_SCANCODE_RSHIFT, 16, 161},   {SDL_SCANCODE_LCTRL, 17, 162},
      {SDL_SCANCODE_RCTRL, 17, 163},     {SDL_SCANCODE_LALT, 18, 164},     {SDL_SCANCODE_RALT, 18, 165},
      {SDL_SCANCODE_MUTE, 0, 0},         {SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(SidedVirtualKeyFromScancode(c.scancode), c.sided) << SDL_GetScancodeName(c.scancode);
  }
  EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_LEFT), 1);
  EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_RIGHT), 2);
  // The buttons skip 3, which Windows gives to VK_CANCEL rather than to a mouse button.
  EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_MIDDLE), 4);
  EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_X1), 5);
  EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_X2), 6);
}

TEST(Platform, EventTranslation) {
  std::vector<WindowMessage> out;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_D;
  e.key.repeat = 1;  // repeats are passed on
  TranslateEvent(e, 0, out);
  e.key.keysym.scancode = SDL_SCANCODE_MUTE;  // no code: nothing
  TranslateEvent(e, 0, out);
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_RCTRL;
  TranslateEvent(e, 0, out);
  // SDL_Event is a union, so it is cleared before another kind of event is filled in; otherwise
  // bytes of the key event would be read as button fields.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_MIDDLE;
  TranslateEvent(e, 0, out);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  TranslateEvent(e, 0, out);
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  // The last two bytes are one character in UTF-8: 0xC3 0xA9 decodes to 0xE9. The text therefore
  // gives two Char messages, not three.
  std::strcpy(e.text.text, "a\xC3\xA9");
  TranslateEvent(e, 0, out);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  TranslateEvent(e, 0, out);
  // Seven events leave a message or two each, except the mute key, which leaves none. ASSERT stops
  // the test here, since the lines below index into the vector.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0].type, WindowMessageType::KeyDown);
  EXPECT_EQ(out[0].wParam, 'D');
  EXPECT_EQ(out[1].type, WindowMessageType::KeyUp);
  EXPECT_EQ(out[1].wParam, 17);
  // wParam carries the shared Ctrl code 17, and detail says that it was the right one.
  EXPECT_EQ(out[1].detail, 163);
  EXPECT_EQ(out[2].type, WindowMessageType::ButtonDown);
  EXPECT_EQ(out[2].wParam, 4);
  EXPECT_EQ(out[2].detail, 2);
  EXPECT_EQ(out[3].type, WindowMessageType::Wheel);
  // One wheel notch counts 120 on Windows, so two notches down are -240.
  EXPECT_EQ(out[3].wParam, -240);
  EXPECT_EQ(out[4].type, WindowMessageType::Char);
  EXPECT_EQ(out[4].wParam, 'a');
  EXPECT_EQ(out[5].wParam, 0xE9);
  EXPECT_EQ(out[6].type, WindowMessageType::Destroy);
}

TEST(Platform, CursorFile) {
  CursorImage image;
  image.width = 4;
  image.height = 2;
  image.hotX = 1;
  image.hotY = 1;
  // Every pixel differs, and so do its colour channels after the first, so swapped channels or
  // flipped rows would show up in the comparison.
  for (uint32_t i = 0; i < 8; ++i) image.argb.push_back(0xFF000000u | (i * 0x010203u));
  const std::vector<uint8_t> bytes = WriteCursorFile(image);
  CursorImage back;
  std::string error;
  ASSERT_TRUE(ParseCursorFile(bytes, back, error)) << error;
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.hotX, 1);
  EXPECT_EQ(back.argb, image.argb);
  // Every truncation fails cleanly (the mask at the end is not needed).
  const size_t pixelsEnd = 6 + 16 + 40 + 4 * 2 * 4;
  // The pixels end at byte 94: 6 for the file header, 16 for the directory entry, 40 for the
  // bitmap header and 32 for eight pixels of four bytes.
  for (size_t n = 0; n < pixelsEnd; ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_FALSE(ParseCursorFile(cut, back, error)) << n;
  }
  // A directory entry pointing outside the file, and a huge size.
  std::vector<uint8_t> bad = bytes;
  // The entry's last four bytes hold the offset of the image data. Its low byte changes from 22 to
  // 240, past the end of a file of about a hundred bytes.
  bad[6 + 12] = 0xF0;
  EXPECT_FALSE(ParseCursorFile(bad, back, error));
  bad = bytes;
  // This is the top byte of the little-endian height, which becomes more than two billion rows; a
  // size computed from it in 32 bits would overflow.
  bad[6 + 16 + 8 + 3] = 0x7F;
  EXPECT_FALSE(ParseCursorFile(bad, back, error));
}

TEST(Platform, JobSchedulerWorkers) {
  JobScheduler scheduler("Game Editor");
  scheduler.Start();
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the number is unknown, so both 0 and 1 must lead to no
  // workers rather than to -1.
  EXPECT_EQ(scheduler.WorkerCount(), hardware > 1 ? hardware - 1 : 0);
  scheduler.Stop();
  EXPECT_EQ(scheduler.WorkerCount(), 0);
  // A stopped scheduler can be started again, and an explicit 0 means no workers, not the default
  // number.
  scheduler.Start(0);
  EXPECT_EQ(scheduler.WorkerCount(), 0);
}
