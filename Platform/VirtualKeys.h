#pragma once

// The Win32 virtual-key codes the program uses, by name. The values are
// fixed: scripts, the input bindings, saved settings and the tests use the
// numbers, and the key-state table (VirtualKeyState) is indexed by them.
// Letters and digits are their upper-case ASCII codes.
namespace vk {

// Mouse buttons.
inline constexpr int LButton = 0x01;
inline constexpr int RButton = 0x02;
inline constexpr int MButton = 0x04;
inline constexpr int XButton1 = 0x05;
inline constexpr int XButton2 = 0x06;

inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
// The generic modifiers, down while either side is.
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12;  // Alt
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14;  // Caps Lock
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;  // Page Up
inline constexpr int Next = 0x22;   // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Snapshot = 0x2C;  // Print Screen
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;

inline constexpr int Key0 = '0';
inline constexpr int Key1 = '1';
inline constexpr int Key2 = '2';
inline constexpr int Key3 = '3';
inline constexpr int Key4 = '4';
inline constexpr int Key5 = '5';
inline constexpr int Key6 = '6';
inline constexpr int Key7 = '7';
inline constexpr int Key8 = '8';
inline constexpr int Key9 = '9';

inline constexpr int A = 'A';
inline constexpr int B = 'B';
inline constexpr int C = 'C';
inline constexpr int D = 'D';
inline constexpr int E = 'E';
inline constexpr int F = 'F';
inline constexpr int G = 'G';
inline constexpr int H = 'H';
inline constexpr int I = 'I';
inline constexpr int J = 'J';
inline constexpr int K = 'K';
inline constexpr int L = 'L';
inline constexpr int M = 'M';
inline constexpr int N = 'N';
inline constexpr int O = 'O';
inline constexpr int P = 'P';
inline constexpr int Q = 'Q';
inline constexpr int R = 'R';
inline constexpr int S = 'S';
inline constexpr int T = 'T';
inline constexpr int U = 'U';
inline constexpr int V = 'V';
inline constexpr int W = 'W';
inline constexpr int X = 'X';
inline constexpr int Y = 'Y';
inline constexpr int Z = 'Z';

inline constexpr int LWin = 0x5B;
inline constexpr int RWin = 0x5C;
inline constexpr int Apps = 0x5D;  // the context-menu key

// The number pad (Num Lock on).
inline constexpr int Numpad0 = 0x60;
inline constexpr int Numpad1 = 0x61;
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;

// F1 to F24 are consecutive from F1.
inline constexpr int F1 = 0x70;
inline constexpr int F3 = 0x72;
inline constexpr int F6 = 0x75;
inline constexpr int F7 = 0x76;
inline constexpr int F13 = 0x7C;

inline constexpr int NumLock = 0x90;
inline constexpr int Scroll = 0x91;  // Scroll Lock

// The sided modifiers, 0xA0 to 0xA5 in the order left, right.
inline constexpr int LShift = 0xA0;
inline constexpr int RShift = 0xA1;
inline constexpr int LControl = 0xA2;
inline constexpr int RControl = 0xA3;
inline constexpr int LMenu = 0xA4;
inline constexpr int RMenu = 0xA5;

// The punctuation keys of a US layout, by position.
inline constexpr int Oem1 = 0xBA;       // ;:
inline constexpr int OemPlus = 0xBB;    // =+
inline constexpr int OemComma = 0xBC;   // ,<
inline constexpr int OemMinus = 0xBD;   // -_
inline constexpr int OemPeriod = 0xBE;  // .>
inline constexpr int Oem2 = 0xBF;       // /?
inline constexpr int Oem3 = 0xC0;       // `~
inline constexpr int Oem4 = 0xDB;       // [{
inline constexpr int Oem5 = 0xDC;       // \|
inline constexpr int Oem6 = 0xDD;       // ]}
inline constexpr int Oem7 = 0xDE;       // '"
inline constexpr int Oem102 = 0xE2;     // the extra key beside left Shift

}  // namespace vk
