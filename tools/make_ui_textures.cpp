// Writes the interface pictures (tools/UiTextures.h) as DDS textures, painted
// from simple shapes, the same bytes on every run:
//   velith_make_ui_textures <textures folder>
//   velith_make_ui_textures --sheets <sprite-sheet folder>
// The first form writes every texture into the folder (Assets/Textures/);
// the second writes the sprite-sheet file of every texture, in the engine's
// record format (the committed files of Assets/Serialization/SPRITESHEET/).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Graphics/ModelFile.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Serialization/Serializer.h"
#include "tools/AssetTools/DdsEncoder.h"
#include "tools/UiTextures.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------
// Colours and the canvas

// Straight-alpha colour, each component from 0 to 1 (sRGB).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

Color WithAlpha(Color c, float a) {
  c.a *= a;
  return c;
}

Color Mix(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// The palette.
const Color kInk{0.03f, 0.02f, 0.06f, 1.0f};         // near black
const Color kDusk{0.12f, 0.08f, 0.22f, 1.0f};        // dark violet
const Color kShadow{0.36f, 0.20f, 0.62f, 1.0f};      // violet
const Color kGlow{0.72f, 0.58f, 1.00f, 1.0f};        // light violet
const Color kPale{0.92f, 0.90f, 0.98f, 1.0f};        // off white
const Color kGrey{0.45f, 0.44f, 0.50f, 1.0f};
const Color kLight{1.00f, 0.86f, 0.42f, 1.0f};       // lamp yellow
const Color kAlert{0.95f, 0.22f, 0.16f, 1.0f};       // red
const Color kWarm{1.00f, 0.55f, 0.15f, 1.0f};        // orange
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

struct Canvas {
  int width = 0, height = 0;
  std::vector<Color> texels;  // row by row, top row first; transparent black at first

  Canvas(int w, int h) : width(w), height(h), texels(static_cast<size_t>(w) * h, Color{0, 0, 0, 0}) {}

  // Paints c over the texel with the given coverage.
  void Over(int x, int y, const Color& c, float coverage) {
    const float a = Clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    Color& d = texels[static_cast<size_t>(y) * width + x];
    const float outA = a + d.a * (1.0f - a);
    auto channel = [&](float src, float dst) { return (src * a + dst * d.a * (1.0f - a)) / outA; };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
  }
};

// Two dimensional points of a cell's own frame: the origin at the cell's
// centre, y up, one unit for half the cell's smaller side.
struct P {
  float x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }
P Polar(float radius, float angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

// A signed distance: negative inside, in the cell's units.
using Shape = std::function<float(P)>;

Shape Circle(P c, float r) {
  return [=](P p) { return Length(p - c) - r; };
}
Shape Ring(P c, float r, float thickness) {
  return [=](P p) { return std::fabs(Length(p - c) - r) - thickness * 0.5f; };
}
// A box of half sizes hx, hy with corners rounded by radius.
Shape Box(P c, float hx, float hy, float radius = 0.0f) {
  return [=](P p) {
    const float qx = std::fabs(p.x - c.x) - hx + radius;
    const float qy = std::fabs(p.y - c.y) - hy + radius;
    const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}
// A stroke from a to b with round ends.
Shape Segment(P a, P b, float thickness) {
  return [=](P p) {
    const P ab = b - a;
    const float len2 = Dot(ab, ab);
    const float t = len2 > 0.0f ? Clamp01(Dot(p - a, ab) / len2) : 0.0f;
    return Length(p - (a + ab * t)) - thickness * 0.5f;
  };
}
// A convex polygon given counter-clockwise.
Shape Polygon(std::vector<P> corners) {
  return [corners = std::move(corners)](P p) {
    float d = -1e9f;
    for (size_t i = 0; i < corners.size(); ++i) {
      const P a = corners[i];
      const P b = corners[(i + 1) % corners.size()];
      const P edge = b - a;
      const float len = Length(edge);
      if (len <= 0.0f) continue;
      const P normal{edge.y / len, -edge.x / len};  // outward for counter-clockwise corners
      d = std::max(d, Dot(p - a, normal));
    }
    return d;
  };
}
// A ring's arc from angle `from`, turning clockwise by `sweep` (radians).
Shape Arc(P c, float r, float thickness, float from, float sweep) {
  return [=](P p) {
    const P d = p - c;
    float turned = from - std::atan2(d.y, d.x);  // clockwise from `from`
    while (turned < 0.0f) turned += 2.0f * kPi;
    while (turned >= 2.0f * kPi) turned -= 2.0f * kPi;
    if (turned <= sweep) return std::fabs(Length(d) - r) - thickness * 0.5f;
    // Past either end: the distance to the nearer round end.
    const P a = c + Polar(r, from);
    const P b = c + Polar(r, from - sweep);
    return std::min(Length(p - a), Length(p - b)) - thickness * 0.5f;
  };
}
Shape Union(Shape a, Shape b) {
  return [=](P p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](P p) { return std::max(a(p), -b(p)); };
}

// One cell of a canvas, with the cell's frame and an opacity applied to
// everything painted in it.
struct Cell {
  Canvas* canvas;
  int x0, y0, w, h;
  int index;
  float opacity = 1.0f;

  float Unit() const { return static_cast<float>(std::min(w, h)) * 0.5f; }
  // Half the cell's width and height in the cell's units.
  float HalfWidth() const { return static_cast<float>(w) * 0.5f / Unit(); }
  float HalfHeight() const { return static_cast<float>(h) * 0.5f / Unit(); }

  // Fills a shape with a colour, edges smoothed over one texel.
  void Fill(const Shape& shape, const Color& color) const {
    const float unit = Unit();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const P p{(static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.5f) / unit,
                  (static_cast<float>(h) * 0.5f - static_cast<float>(y) - 0.5f) / unit};
        const float coverage = Clamp01(0.5f - shape(p) * unit);
        canvas->Over(x0 + x, y0 + y, color, coverage * opacity);
      }
    }
  }
  // Paints a colour chosen per point (its alpha is the coverage).
  void Paint(const std::function<Color(P)>& color) const {
    const float unit = Unit();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const P p{(static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.5f) / unit,
                  (static_cast<float>(h) * 0.5f - static_cast<float>(y) - 0.5f) / unit};
        canvas->Over(x0 + x, y0 + y, color(p), opacity);
      }
    }
  }
};

// ---------------------------------------------------------------------------
// Key letters: a 5 x 7 pixel face, drawn as small rounded squares.

const std::map<char, std::array<const char*, 7>>& Letters() {
  static const std::map<char, std::array<const char*, 7>> letters = {
      {'A', {{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}}},
      {'B', {{"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}}},
      {'D', {{"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}}},
      {'E', {{"#####", "#....", "#....", "####.", "#....", "#....", "#####"}}},
      {'L', {{"#....", "#....", "#....", "#....", "#....", "#....", "#####"}}},
      {'R', {{"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}}},
      {'S', {{".####", "#....", "#....", ".###.", "....#", "....#", "####."}}},
      {'W', {{"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}}},
      {'X', {{"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}}},
      {'Y', {{"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}}},
  };
  return letters;
}

// A letter centred on c, `height` units tall.
void Letter(const Cell& cell, char letter, P c, float height, const Color& color) {
  const auto& rows = Letters().at(letter);
  const float pixel = height / 7.0f;
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (rows[static_cast<size_t>(row)][col] != '#') continue;
      const P at{c.x + (static_cast<float>(col) - 2.0f) * pixel, c.y + (3.0f - static_cast<float>(row)) * pixel};
      cell.Fill(Box(at, pixel * 0.55f, pixel * 0.55f, pixel * 0.2f), color);
    }
  }
}

// ---------------------------------------------------------------------------
// Prompt parts

// A key cap of the keyboard, `size` units across, showing a letter; `press`
// from 0 (up) to 1 (down).
void KeyCap(const Cell& cell, P c, float size, char letter, float press, const Color& accent) {
  const float h = size * 0.5f;
  const P down{0.0f, -0.06f * size * press};
  cell.Fill(Box(c + P{0.0f, -0.08f * size}, h, h, h * 0.3f), kInk);
  cell.Fill(Box(c + down, h, h, h * 0.3f), Mix(kDusk, accent, 0.35f * press));
  cell.Fill(Subtract(Box(c + down, h, h, h * 0.3f), Box(c + down, h * 0.84f, h * 0.84f, h * 0.24f)),
            Mix(kPale, accent, press));
  if (letter) Letter(cell, letter, c + down, size * 0.5f, Mix(kPale, accent, 0.5f * press));
}

// A round gamepad button with a letter.
void PadButton(const Cell& cell, P c, float size, char letter, float press, const Color& color) {
  const float r = size * 0.5f;
  cell.Fill(Circle(c + P{0.0f, -0.06f * size}, r), kInk);
  cell.Fill(Circle(c, r), Mix(color, kWhite, 0.3f * press));
  cell.Fill(Ring(c, r * 0.9f, r * 0.12f), Mix(kPale, kWhite, press));
  if (letter) Letter(cell, letter, c, size * 0.48f, kWhite);
}

// A computer mouse with the left or right button lit.
void MouseIcon(const Cell& cell, P c, float size, bool left, float press) {
  const float hx = size * 0.34f, hy = size * 0.5f;
  cell.Fill(Box(c, hx, hy, hx * 0.9f), kPale);
  cell.Fill(Box(c, hx * 0.82f, hy * 0.88f, hx * 0.75f), kDusk);
  const P button = c + P{(left ? -0.5f : 0.5f) * hx * 0.82f, hy * 0.45f};
  cell.Fill(Box(button, hx * 0.36f, hy * 0.3f, hx * 0.2f), Mix(kGlow, kLight, press));
  cell.Fill(Segment(c + P{0.0f, hy * 0.1f}, c + P{0.0f, hy * 0.82f}, size * 0.04f), kPale);
}

// The action shown beside a prompt's key.
enum class Action { Drain, LightSwitch, Door, Swim, Stretch, Run };

void ActionIcon(const Cell& cell, Action action, P c, float size, float phase) {
  const float r = size * 0.5f;
  switch (action) {
    case Action::Drain:  // a swirl of shadow
      cell.Fill(Circle(c, r * 0.45f), kShadow);
      for (int i = 0; i < 3; ++i) {
        cell.Fill(Arc(c, r * 0.8f, r * 0.18f, phase * 2.0f * kPi + static_cast<float>(i) * 2.0f * kPi / 3.0f, 1.4f),
                  kGlow);
      }
      break;
    case Action::LightSwitch:  // a lamp
      cell.Fill(Circle(c + P{0.0f, r * 0.2f}, r * 0.6f), kLight);
      cell.Fill(Box(c + P{0.0f, -r * 0.6f}, r * 0.3f, r * 0.25f, r * 0.08f), kGrey);
      break;
    case Action::Door:  // a door ajar
      cell.Fill(Box(c, r * 0.55f, r * 0.9f, r * 0.05f), kGrey);
      cell.Fill(Polygon({c + P{-r * 0.45f, -r * 0.8f}, c + P{r * 0.3f, -r * 0.65f}, c + P{r * 0.3f, r * 0.65f},
                         c + P{-r * 0.45f, r * 0.8f}}),
                kDusk);
      cell.Fill(Circle(c + P{r * 0.15f, 0.0f}, r * 0.08f), kLight);
      break;
    case Action::Swim:  // waves of shadow
      for (int i = 0; i < 3; ++i) {
        const float y = r * (0.5f - 0.5f * static_cast<float>(i));
        for (int k = 0; k < 3; ++k) {
          const float x = r * (-0.6f + 0.6f * static_cast<float>(k)) + r * 0.2f * std::sin(phase * 2.0f * kPi);
          cell.Fill(Arc(c + P{x, y - r * 0.2f}, r * 0.3f, r * 0.12f, kPi, kPi), i == 1 ? kGlow : kShadow);
        }
      }
      break;
    case Action::Stretch:  // a flat shadow thrown forward
      cell.Fill(Box(c + P{-r * 0.1f, -r * 0.5f}, r * 0.8f, r * 0.15f, r * 0.15f), kShadow);
      cell.Fill(Segment(c + P{-r * 0.7f, r * 0.2f}, c + P{r * 0.6f, r * 0.2f}, r * 0.14f), kGlow);
      cell.Fill(Polygon({c + P{r * 0.9f, r * 0.2f}, c + P{r * 0.5f, r * 0.5f}, c + P{r * 0.5f, -r * 0.1f}}), kGlow);
      break;
    case Action::Run:  // speed lines
      for (int i = 0; i < 3; ++i) {
        const float y = r * (0.45f - 0.45f * static_cast<float>(i));
        const float shift = r * 0.25f * std::sin(phase * 2.0f * kPi + static_cast<float>(i));
        cell.Fill(Segment(c + P{-r * 0.8f + shift, y}, c + P{r * 0.5f + shift, y}, r * 0.14f), kGlow);
      }
      break;
  }
}

// How far a prompt has come in (0 none, 1 fully shown), by stage.
float In(int index, int first, int last) {
  return Smooth(static_cast<float>(index - first) / static_cast<float>(std::max(1, last - first)));
}
float Out(int index, int first, int last) { return 1.0f - In(index, first, last); }

// A square prompt: a key cap or pad button with the action icon at its top
// right; `appear` scales and fades it in, `press` pushes the key, `ring`
// draws a ring around it from 0 to 1.
struct PromptLook {
  float appear = 1.0f;
  float press = 0.0f;
  float ring = 0.0f;
  float burst = 0.0f;  // an expanding halo, 0 none
  float phase = 0.0f;  // turns the icon
};

void SquarePrompt(Cell cell, bool controller, char key, Color padColor, Action action, const PromptLook& look) {
  if (look.appear <= 0.0f) return;
  cell.opacity = look.appear;
  const float s = 0.7f + 0.3f * look.appear;
  const P keyAt{-0.12f * s, -0.12f * s};
  if (look.burst > 0.0f) {
    cell.Fill(Ring(keyAt, 0.5f + 0.45f * look.burst, 0.12f * (1.0f - look.burst)),
              WithAlpha(kGlow, 1.0f - look.burst));
  }
  if (look.ring > 0.0f) {
    cell.Fill(Ring(keyAt, 0.66f * s, 0.05f), WithAlpha(kInk, 0.6f));
    cell.Fill(Arc(keyAt, 0.66f * s, 0.1f, kPi * 0.5f, look.ring * 2.0f * kPi), kGlow);
  }
  if (controller) {
    PadButton(cell, keyAt, 0.95f * s, key, look.press, padColor);
  } else {
    KeyCap(cell, keyAt, 0.9f * s, key, look.press, kGlow);
  }
  ActionIcon(cell, action, P{0.55f * s, 0.55f * s}, 0.62f * s, look.phase);
}

// ---------------------------------------------------------------------------
// The pictures, by texture

using Painter = std::function<void(Cell&)>;

const Color kPadGreen{0.25f, 0.70f, 0.35f, 1.0f};
const Color kPadBlue{0.25f, 0.45f, 0.90f, 1.0f};
const Color kPadYellow{0.85f, 0.70f, 0.20f, 1.0f};

Painter AbsorptionPrompt(bool controller) {
  return [controller](Cell& cell) {
    const int i = cell.index;
    PromptLook look;
    if (i <= 11) {
      look.appear = In(i, 0, 11);
    } else if (i <= 18) {
      look.appear = Out(i, 11, 18);
    } else if (i <= 26) {  // the drain starts: the key goes down and the ring runs
      look.press = In(i, 19, 22);
      look.ring = In(i, 19, 26);
    } else if (i <= 33) {  // broken off: the ring runs back and the key comes up
      look.press = Out(i, 26, 29);
      look.ring = Out(i, 26, 33);
    } else if (i <= 36) {  // draining
      look.press = 1.0f;
      look.ring = 1.0f;
      look.phase = static_cast<float>(i - 34) / 3.0f;
    } else {  // the victim is gone: a halo and the prompt fades
      look.press = 1.0f;
      look.ring = 1.0f;
      look.burst = In(i, 36, 44);
      look.appear = Out(i, 38, 44);
    }
    SquarePrompt(cell, controller, controller ? 'X' : 'E', kPadBlue, Action::Drain, look);
  };
}

Painter LightSwitchPrompt(bool controller) {
  return [controller](Cell& cell) {
    const int i = cell.index;
    PromptLook look;
    if (i <= 9) {
      look.appear = In(i, 0, 9);
    } else if (i <= 18) {
      look.appear = Out(i, 9, 18);
    } else if (i <= 22) {
      look.press = In(i, 19, 22);
      look.burst = In(i, 19, 22) * 0.5f;
    } else if (i <= 25) {
      look.press = 1.0f;
      look.burst = 0.5f + 0.5f * In(i, 22, 25);
      look.appear = Out(i, 22, 25) * 0.8f + 0.2f;
    } else {
      look.appear = 0.0f;
    }
    SquarePrompt(cell, controller, controller ? 'Y' : 'E', kPadYellow, Action::LightSwitch, look);
  };
}

Painter DoorSwitchPrompt(bool controller) {
  return [controller](Cell& cell) {
    const int i = cell.index;
    PromptLook look;
    if (i <= 9) {
      look.appear = In(i, 0, 9);
    } else if (i <= 12) {
      look.press = 1.0f;
      look.appear = Out(i, 9, 12);
    } else {
      look.appear = 0.0f;
    }
    SquarePrompt(cell, controller, controller ? 'X' : 'E', kPadBlue, Action::Door, look);
  };
}

// Two keys with arrows between them: cells 0-3 the left key held, 4-7 the
// right key held, 8 neither.
Painter LightDirectionPrompt(bool controller) {
  return [controller](Cell& cell) {
    const int i = cell.index;
    const bool left = i <= 3, right = i >= 4 && i <= 7;
    const float phase = static_cast<float>(i % 4) / 4.0f;
    const float hw = cell.HalfWidth();
    const P leftKey{-hw + 0.55f, 0.0f}, rightKey{hw - 0.55f, 0.0f};
    if (controller) {
      PadButton(cell, leftKey, 0.85f, 'L', left ? 1.0f : 0.0f, kPadBlue);
      PadButton(cell, rightKey, 0.85f, 'R', right ? 1.0f : 0.0f, kPadBlue);
    } else {
      KeyCap(cell, leftKey, 0.85f, 'A', left ? 1.0f : 0.0f, kLight);
      KeyCap(cell, rightKey, 0.85f, 'D', right ? 1.0f : 0.0f, kLight);
    }
    cell.Fill(Circle({0.0f, 0.0f}, 0.22f), kLight);
    for (int side = -1; side <= 1; side += 2) {
      const bool held = side < 0 ? left : right;
      const float push = held ? 0.18f * phase : 0.0f;
      const float tip = static_cast<float>(side) * (0.75f + push), base = static_cast<float>(side) * (0.4f + push);
      std::vector<P> arrow = side < 0 ? std::vector<P>{{tip, 0.0f}, {base, -0.25f}, {base, 0.25f}}
                                      : std::vector<P>{{tip, 0.0f}, {base, 0.25f}, {base, -0.25f}};
      cell.Fill(Polygon(arrow), held ? kLight : kGrey);
    }
  };
}

enum class Tutorial { Swim, Stretch, Run };

// A panel with the input on the left and the action on the right: cells 0-8
// come in from the left, 9 rests, 10-13 fade away.
Painter TutorialPanel(Tutorial kind, bool controller) {
  return [kind, controller](Cell& cell) {
    const int i = cell.index;
    float appear = 1.0f, press = 0.0f;
    if (i <= 8) {
      appear = In(i, 0, 8);
    } else if (i == 9) {
      press = 1.0f;
    } else if (i <= 13) {
      appear = Out(i, 9, 13);
    } else {
      appear = 0.0f;
    }
    if (appear <= 0.0f) return;
    cell.opacity = appear;
    const float hw = cell.HalfWidth(), hh = cell.HalfHeight();
    const float slide = -(1.0f - appear) * 0.5f;
    const Shape panel = Box({slide, 0.0f}, hw - 0.06f, hh - 0.06f, 0.2f);
    cell.Fill(panel, WithAlpha(kInk, 0.82f));
    cell.Fill(Subtract(panel, Box({slide, 0.0f}, hw - 0.12f, hh - 0.12f, 0.16f)), kShadow);
    const P input{slide - hw * 0.5f, 0.0f}, action{slide + hw * 0.5f, 0.0f};
    switch (kind) {
      case Tutorial::Swim:
      case Tutorial::Stretch:
        if (controller) {
          PadButton(cell, input, 0.9f, kind == Tutorial::Swim ? 'R' : 'L', press, kPadGreen);
        } else {
          MouseIcon(cell, input, 1.3f, kind == Tutorial::Stretch, press);
        }
        ActionIcon(cell, kind == Tutorial::Swim ? Action::Swim : Action::Stretch, action, 1.2f,
                   static_cast<float>(i) / 8.0f);
        break;
      case Tutorial::Run:
        KeyCap(cell, input + P{-0.32f, -0.3f}, 0.55f, 0, press, kLight);  // Shift
        cell.Fill(Polygon({input + P{-0.32f, -0.08f}, input + P{-0.5f, -0.3f}, input + P{-0.14f, -0.3f}}), kPale);
        KeyCap(cell, input + P{0.32f, 0.3f}, 0.5f, 'W', 0.0f, kGlow);
        ActionIcon(cell, Action::Run, action, 1.2f, static_cast<float>(i) / 8.0f);
        break;
    }
  };
}

// A round badge that lights up: lit from 0 (grey) to 1 (violet).
void Badge(const Cell& cell, float lit, Action action, float phase) {
  const Color rim = Mix(kGrey, kGlow, lit);
  cell.Fill(Circle({0.0f, 0.0f}, 0.9f), WithAlpha(kInk, 0.85f));
  cell.Fill(Ring({0.0f, 0.0f}, 0.82f, 0.12f), rim);
  if (lit > 0.0f && lit < 1.0f) cell.Fill(Arc({0.0f, 0.0f}, 0.82f, 0.16f, kPi * 0.5f, lit * 2.0f * kPi), kGlow);
  Cell inner = cell;
  inner.opacity = cell.opacity * (0.35f + 0.65f * lit);
  ActionIcon(inner, action, {0.0f, 0.0f}, 1.0f, phase);
}

// Stretching icon: 0-8 lights up, 9-21 lit (a slow pulse), 22-23 goes dark.
void StretchingIcon(Cell& cell) {
  const int i = cell.index;
  float lit = 1.0f;
  if (i <= 8) lit = In(i, 0, 8);
  else if (i >= 22) lit = i == 22 ? 0.5f : 0.0f;
  Badge(cell, lit, Action::Stretch, static_cast<float>(i) / 12.0f);
}

// Swimming icon: 0-8 lights up, 9-12 lit, 13-16 goes dark, then dark.
void SwimmingIcon(Cell& cell) {
  const int i = cell.index;
  float lit = 1.0f;
  if (i <= 8) lit = In(i, 0, 8);
  else if (i >= 13) lit = i <= 16 ? Out(i, 13, 16) : 0.0f;
  Badge(cell, lit, Action::Swim, static_cast<float>(i) / 4.0f);
}

// Black with the cell's opacity: 0-5 to black, 6-11 back from it.
void FadeScreen(Cell& cell) {
  const int i = cell.index;
  const float a = i <= 5 ? static_cast<float>(i) / 5.0f : 1.0f - static_cast<float>(i - 6) / 5.0f;
  cell.Paint([a](P) { return Color{0.0f, 0.0f, 0.0f, a}; });
}

// ---- Heads-up display

void GaugeColumn(Cell& cell) {
  const float hh = cell.HalfHeight(), hw = cell.HalfWidth();
  cell.Paint([hh, hw](P p) {
    const float t = (p.y + hh) / (2.0f * hh);
    Color c = Mix(kShadow, kGlow, t);
    c.a = Clamp01((hw - std::fabs(p.x)) * 8.0f);
    return c;
  });
}
void GaugeBack(Cell& cell) {
  cell.Fill(Box({0.0f, 0.0f}, cell.HalfWidth() - 0.05f, cell.HalfHeight() - 0.05f, 0.3f), WithAlpha(kInk, 0.75f));
}
void GaugeTop(Cell& cell) {
  cell.Fill(Box({0.0f, 0.0f}, cell.HalfWidth() - 0.1f, cell.HalfHeight() * 0.6f, cell.HalfHeight() * 0.6f), kPale);
}
void GaugeFront(Cell& cell) {
  const float hw = cell.HalfWidth(), hh = cell.HalfHeight();
  cell.Fill(Subtract(Box({0.0f, 0.0f}, hw - 0.04f, hh - 0.04f, 0.35f), Box({0.0f, 0.0f}, hw - 0.22f, hh - 0.22f, 0.2f)),
            kPale);
  for (int k = 1; k < 4; ++k) {
    const float y = -hh + 2.0f * hh * static_cast<float>(k) / 4.0f;
    cell.Fill(Segment({-hw + 0.2f, y}, {-hw + 0.6f, y}, 0.08f), WithAlpha(kPale, 0.7f));
  }
}
void BarFill(Cell& cell) {
  const float hw = cell.HalfWidth();
  cell.Paint([hw](P p) {
    Color c = Mix(kShadow, kGlow, (p.x + hw) / (2.0f * hw));
    c.a = Clamp01((0.8f - std::fabs(p.y)) * 6.0f);
    return c;
  });
}
void BarBack(Cell& cell) {
  cell.Fill(Box({0.0f, 0.0f}, cell.HalfWidth() - 0.05f, 0.95f, 0.5f), WithAlpha(kInk, 0.8f));
}

// The drained guard's shadow rising and thinning away.
void AbsorptionDeath(Cell& cell) {
  const float t = static_cast<float>(cell.index) / 7.0f;
  cell.opacity = 1.0f - t;
  for (int k = 0; k < 3; ++k) {
    const float x = (static_cast<float>(k) - 1.0f) * 0.35f * (0.6f + t);
    const float y = -0.4f + 1.0f * t + 0.15f * static_cast<float>(k % 2);
    cell.Fill(Circle({x, y}, 0.35f * (1.0f - 0.6f * t)), kDusk);
    cell.Fill(Circle({x, y + 0.05f}, 0.2f * (1.0f - 0.6f * t)), kShadow);
  }
}

// A dark corner: the darkest at the corner (cx, cy: -1 or 1).
Painter Vignette(float cx, float cy) {
  return [cx, cy](Cell& cell) {
    const P corner{cx * cell.HalfWidth(), cy * cell.HalfHeight()};
    cell.Paint([corner](P p) {
      const float d = Length(p - corner) / 2.0f;
      const float a = std::pow(Clamp01(1.0f - d), 2.0f) * 0.9f;
      return Color{kInk.r, kInk.g, kInk.b, a};
    });
  };
}

void DirectionIndicator(Cell& cell) {
  // A chevron: two triangles meeting along the x axis.
  cell.Fill(Union(Polygon({{0.85f, 0.0f}, {-0.1f, 0.6f}, {0.05f, 0.0f}}),
                  Polygon({{0.85f, 0.0f}, {0.05f, 0.0f}, {-0.1f, -0.6f}})),
            kWhite);
}

// An eye filling up from below: 0-27 its detection level, 28-30 alerted.
void DetectionMeter(Cell& cell) {
  const int i = cell.index;
  const Shape eye = [](P p) {
    // The lens between two circles.
    return std::max(Length(p - P{0.0f, -0.55f}) - 0.95f, Length(p - P{0.0f, 0.55f}) - 0.95f);
  };
  cell.Fill(eye, WithAlpha(kInk, 0.8f));
  const float level = std::min(1.0f, static_cast<float>(i) / 27.0f);
  Color fill = level < 0.5f ? Mix(kLight, kWarm, level * 2.0f) : Mix(kWarm, kAlert, level * 2.0f - 1.0f);
  if (i >= 28) fill = kAlert;
  if (level > 0.0f) {
    const float top = -0.4f + 0.8f * level;
    cell.Fill([eye, top](P p) { return std::max(eye(p), p.y - top); }, fill);
  }
  cell.Fill([eye](P p) { return std::fabs(eye(p) + 0.04f) - 0.05f; }, kPale);
  cell.Fill(Circle({0.0f, 0.0f}, 0.14f), kInk);
  if (i >= 28) cell.Fill(Ring({0.0f, 0.0f}, 0.9f + 0.03f * static_cast<float>(i - 28), 0.06f), kAlert);
}

void AlertIndicator(Cell& cell) {
  const float s = 0.85f + 0.15f * std::sin(static_cast<float>(cell.index) / 4.0f * 2.0f * kPi);
  cell.Fill(Circle({0.0f, 0.0f}, 0.85f * s), WithAlpha(kInk, 0.6f));
  cell.Fill(Segment({0.0f, 0.55f * s}, {0.0f, -0.1f * s}, 0.28f * s), kWarm);
  cell.Fill(Circle({0.0f, -0.5f * s}, 0.15f * s), kWarm);
}

void MissileMarker(Cell& cell) {
  cell.Fill(Ring({0.0f, 0.0f}, 0.7f, 0.12f), kAlert);
  cell.Fill(Circle({0.0f, 0.0f}, 0.12f), kAlert);
  for (int k = 0; k < 4; ++k) {
    const float a = static_cast<float>(k) * kPi * 0.5f;
    cell.Fill(Segment(Polar(0.45f, a), Polar(0.95f, a), 0.1f), kAlert);
  }
}

// Rings spreading out, two at a time (loops over its eight cells).
void NoiseMarker(Cell& cell) {
  for (int k = 0; k < 2; ++k) {
    float t = static_cast<float>(cell.index) / 8.0f + 0.5f * static_cast<float>(k);
    t -= std::floor(t);
    cell.Fill(Ring({0.0f, 0.0f}, 0.15f + 0.75f * t, 0.1f), WithAlpha(kPale, 1.0f - t));
  }
}

void Explosion(Cell& cell) {
  const float t = static_cast<float>(cell.index) / 7.0f;
  cell.opacity = 1.0f - t * t;
  cell.Fill(Circle({0.0f, 0.0f}, 0.3f + 0.6f * t), kWarm);
  cell.Fill(Circle({0.0f, 0.0f}, (0.2f + 0.5f * t) * (1.0f - 0.5f * t)), kLight);
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * kPi / 4.0f + 0.2f;
    cell.Fill(Circle(Polar(0.45f + 0.5f * t, a), 0.1f * (1.0f - t) + 0.02f), kWarm);
  }
}

// A shadow orb with three arcs turning around it; `size` its radius and
// `turn` the arcs' angle.
void ShadowOrb(const Cell& cell, float size, float turn) {
  cell.Fill(Circle({0.0f, 0.0f}, size + 0.15f), WithAlpha(kShadow, 0.35f));
  cell.Fill(Circle({0.0f, 0.0f}, size), kDusk);
  cell.Fill(Circle({-size * 0.25f, size * 0.25f}, size * 0.3f), kShadow);
  for (int k = 0; k < 3; ++k) {
    cell.Fill(Arc({0.0f, 0.0f}, size + 0.28f, 0.09f, turn + static_cast<float>(k) * 2.0f * kPi / 3.0f, 1.2f), kGlow);
  }
}

// Idle: the arcs turn a third of a circle over the nine cells, so the loop
// joins up.
void ShadowSource(Cell& cell) {
  ShadowOrb(cell, 0.5f, -static_cast<float>(cell.index) / 9.0f * 2.0f * kPi / 3.0f);
}

// Drained: the orb shrinks while wisps leave it, then it fills again.
void ShadowSourceDrained(Cell& cell) {
  const int i = cell.index;
  const float shrink = i <= 5 ? In(i, 0, 5) : Out(i, 5, 9);
  ShadowOrb(cell, 0.5f - 0.3f * shrink, -static_cast<float>(i) * 0.7f);
  for (int k = 0; k < 5; ++k) {
    const float a = static_cast<float>(k) * 2.0f * kPi / 5.0f + static_cast<float>(i) * 0.3f;
    const float r = 0.35f + 0.6f * (static_cast<float>(i % 5) / 5.0f);
    cell.Fill(Circle(Polar(r, a), 0.07f), WithAlpha(kGlow, 1.0f - r));
  }
}

// The player's effects (world sprites around the player).
void CircularEffect(Cell& cell) {  // a ring closing in
  const float t = static_cast<float>(cell.index) / 5.0f;
  cell.Fill(Ring({0.0f, 0.0f}, 0.9f - 0.6f * t, 0.08f + 0.08f * t), WithAlpha(kGlow, 0.6f + 0.4f * t));
  cell.Fill(Circle({0.0f, 0.0f}, 0.15f * t), kShadow);
}
void ShadowIntake(Cell& cell) {  // sparks drawn in, the core brightening
  const float t = static_cast<float>(cell.index) / 8.0f;
  cell.Fill(Circle({0.0f, 0.0f}, 0.2f + 0.25f * t), WithAlpha(kShadow, 0.5f + 0.5f * t));
  for (int k = 0; k < 6; ++k) {
    const float a = static_cast<float>(k) * kPi / 3.0f + t * kPi;
    const float r = 0.9f - 0.5f * t;
    cell.Fill(Segment(Polar(r, a), Polar(r + 0.15f, a), 0.08f), kGlow);
  }
}
void DoneEffect(Cell& cell) {  // a ring spreading out and fading
  const float t = static_cast<float>(cell.index) / 9.0f;
  cell.opacity = 1.0f - t;
  cell.Fill(Ring({0.0f, 0.0f}, 0.2f + 0.7f * t, 0.16f * (1.0f - t) + 0.03f), kGlow);
  cell.Fill(Circle({0.0f, 0.0f}, 0.25f * (1.0f - t)), kPale);
}
void RepelEffect(Cell& cell) {  // a jagged ring pushed away
  const float t = static_cast<float>(cell.index) / 5.0f;
  cell.opacity = 1.0f - 0.8f * t;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * kPi / 4.0f;
    const float r = 0.35f + 0.55f * t;
    cell.Fill(Segment(Polar(r, a), Polar(r + 0.12f, a + 0.4f), 0.08f), Mix(kAlert, kGlow, 0.4f));
  }
}
void SinkingEffect(Cell& cell) {  // a pool of shadow widening under the player
  const float t = static_cast<float>(cell.index) / 5.0f;
  const float w = 0.4f + 0.5f * t;
  cell.Fill([w](P p) { return Length({p.x / w, (p.y + 0.4f) / (w * 0.3f)}) - 1.0f; }, WithAlpha(kDusk, 0.9f));
  cell.Fill([w](P p) { return std::fabs(Length({p.x / w, (p.y + 0.4f) / (w * 0.3f)}) - 0.85f) - 0.08f; },
            WithAlpha(kGlow, 1.0f - 0.6f * t));
}

// ---- Screens and menus

void MenuBackground(Cell& cell) {
  const float hw = cell.HalfWidth(), hh = cell.HalfHeight();
  cell.Paint([hw, hh](P p) {
    const float t = (p.y + hh) / (2.0f * hh);
    Color c = Mix(kInk, kDusk, t);
    // Two soft beams of light falling from the top right.
    for (int k = 0; k < 2; ++k) {
      const float offset = 0.6f + 0.7f * static_cast<float>(k);
      const float across = std::fabs((p.x - offset) + (p.y - hh) * 0.45f);
      const float beam = Clamp01(1.0f - across / (0.18f + 0.08f * static_cast<float>(k))) * t * 0.22f;
      c = Mix(c, kGlow, beam);
    }
    // A floor of shadow.
    if (p.y < -hh * 0.6f) c = Mix(c, kInk, 0.6f);
    c.a = 1.0f;
    (void)hw;
    return c;
  });
}
void ScreenPanel(Cell& cell) {
  const Shape outer = Box({0.0f, 0.0f}, 0.94f, 0.94f, 0.15f);
  cell.Fill(outer, WithAlpha(kInk, 0.85f));
  cell.Fill(Subtract(outer, Box({0.0f, 0.0f}, 0.88f, 0.88f, 0.12f)), WithAlpha(kShadow, 0.9f));
}
// 0 selected, 1 normal, 2 pressed.
void Button(Cell& cell) {
  const float hw = cell.HalfWidth() - 0.06f, hh = cell.HalfHeight() - 0.12f;
  const int i = cell.index;
  const Color fill = i == 0 ? kShadow : (i == 1 ? kDusk : Mix(kShadow, kInk, 0.5f));
  const Color rim = i == 0 ? kGlow : (i == 1 ? Mix(kGrey, kShadow, 0.5f) : kPale);
  const P at{0.0f, i == 2 ? -0.06f : 0.0f};
  cell.Fill(Box(at + P{0.0f, -0.08f}, hw, hh, 0.35f), WithAlpha(kInk, 0.7f));
  cell.Fill(Box(at, hw, hh, 0.35f), WithAlpha(fill, 0.92f));
  cell.Fill(Subtract(Box(at, hw, hh, 0.35f), Box(at, hw - 0.1f, hh - 0.1f, 0.28f)), rim);
}
void OptionsHighlight(Cell& cell) {
  const float hw = cell.HalfWidth();
  cell.Paint([hw](P p) {
    const float ends = Clamp01((hw - std::fabs(p.x)) * 0.8f);
    return Color{kShadow.r, kShadow.g, kShadow.b, 0.55f * ends * Clamp01((0.9f - std::fabs(p.y)) * 4.0f)};
  });
}
void SliderKnob(Cell& cell) {
  const bool hovered = cell.index == 1;
  if (hovered) cell.Fill(Circle({0.0f, 0.0f}, 0.95f), WithAlpha(kGlow, 0.35f));
  cell.Fill(Circle({0.0f, 0.0f}, 0.72f), hovered ? kPale : Mix(kGrey, kPale, 0.5f));
  cell.Fill(Circle({0.0f, 0.0f}, 0.3f), hovered ? kShadow : kDusk);
}
void SliderTrack(Cell& cell) {
  cell.Fill(Box({0.0f, 0.0f}, cell.HalfWidth() - 0.1f, 0.35f, 0.35f), WithAlpha(kPale, 0.6f));
}
void ToggleKnob(Cell& cell) {
  const bool hovered = cell.index == 1;
  if (hovered) cell.Fill(Box({0.0f, 0.0f}, 0.95f, 0.95f, 0.4f), WithAlpha(kGlow, 0.35f));
  cell.Fill(Box({0.0f, 0.0f}, 0.72f, 0.72f, 0.3f), hovered ? kPale : Mix(kGrey, kPale, 0.5f));
}
void ToggleTrack(Cell& cell) {
  const float hw = cell.HalfWidth() - 0.08f;
  cell.Fill(Box({0.0f, 0.0f}, hw, 0.8f, 0.8f), WithAlpha(kInk, 0.8f));
  cell.Fill(Subtract(Box({0.0f, 0.0f}, hw, 0.8f, 0.8f), Box({0.0f, 0.0f}, hw - 0.12f, 0.68f, 0.68f)), kPale);
}
// A ring closing (cells 0-9) and a tick drawn into it (10-15).
void LevelCleared(Cell& cell) {
  const int i = cell.index;
  const float ring = In(i, 0, 9), tick = In(i, 10, 15);
  cell.Fill(Circle({0.0f, 0.0f}, 0.8f), WithAlpha(kInk, 0.7f * ring));
  cell.Fill(Arc({0.0f, 0.0f}, 0.8f, 0.14f, kPi * 0.5f, ring * 2.0f * kPi), kGlow);
  const P a{-0.38f, 0.02f}, b{-0.1f, -0.3f}, c{0.42f, 0.32f};
  if (tick > 0.0f) {
    const float first = std::min(1.0f, tick * 2.0f), second = std::max(0.0f, tick * 2.0f - 1.0f);
    cell.Fill(Segment(a, a + (b - a) * first, 0.16f), kPale);
    if (second > 0.0f) cell.Fill(Segment(b, b + (c - b) * second, 0.16f), kPale);
  }
  if (i == 15) cell.Fill(Ring({0.0f, 0.0f}, 0.92f, 0.05f), WithAlpha(kGlow, 0.6f));
}
// Our studio mark: two peaks in a ring.
void OrleskLogo(Cell& cell) {
  cell.Fill(Circle({0.0f, 0.0f}, 0.92f), kInk);
  cell.Fill(Ring({0.0f, 0.0f}, 0.86f, 0.06f), kGlow);
  cell.Fill(Polygon({{-0.7f, -0.35f}, {-0.15f, -0.35f}, {-0.42f, 0.35f}}), kShadow);
  cell.Fill(Polygon({{-0.35f, -0.35f}, {0.7f, -0.35f}, {0.18f, 0.55f}}), kGlow);
  cell.Fill(Segment({-0.7f, -0.45f}, {0.7f, -0.45f}, 0.05f), kPale);
}
// Our mark for the sound layer: a dot with waves.
void AudioLogo(Cell& cell) {
  cell.Fill(Circle({-0.45f, 0.0f}, 0.18f), kPale);
  for (int k = 0; k < 3; ++k) {
    cell.Fill(Arc({-0.45f, 0.0f}, 0.4f + 0.28f * static_cast<float>(k), 0.1f, 0.8f, 1.6f), k == 1 ? kGlow : kPale);
  }
}
// Our team mark: three strokes of wind around a tower.
void TarrowindLogo(Cell& cell) {
  cell.Fill(Polygon({{-0.12f, -0.8f}, {0.12f, -0.8f}, {0.07f, 0.55f}, {-0.07f, 0.55f}}), kPale);
  cell.Fill(Polygon({{-0.16f, 0.55f}, {0.16f, 0.55f}, {0.0f, 0.8f}}), kLight);
  for (int k = 0; k < 3; ++k) {
    const float y = 0.3f - 0.35f * static_cast<float>(k);
    cell.Fill(Arc({0.0f, y}, 0.55f - 0.05f * static_cast<float>(k), 0.07f, kPi * 0.9f, kPi * 0.75f), kGlow);
  }
}
// A wheel of eight dots; the bright one goes round once over the cells.
void LoadingIcon(Cell& cell) {
  for (int k = 0; k < 8; ++k) {
    const int behind = (cell.index - k + 8) % 8;
    const float bright = 1.0f - static_cast<float>(behind) / 8.0f;
    cell.Fill(Circle(Polar(0.62f, kPi * 0.5f - static_cast<float>(k) * kPi / 4.0f), 0.13f + 0.06f * bright),
              WithAlpha(Mix(kShadow, kPale, bright), 0.3f + 0.7f * bright));
  }
}
void LoadingBackground(Cell& cell) {
  const float hh = cell.HalfHeight();
  cell.Paint([hh](P p) {
    Color c = Mix(kInk, kDusk, (p.y + hh) / (2.0f * hh) * 0.7f);
    c.a = 1.0f;
    return c;
  });
}
void Transparent(Cell&) {}

const std::map<std::string_view, Painter>& Painters() {
  static const std::map<std::string_view, Painter> painters = {
      {"TEMP.dds", Transparent},
      {"ShadowAbsorptionPrompt.dds", AbsorptionPrompt(false)},
      {"ShadowAbsorptionPromptForController.dds", AbsorptionPrompt(true)},
      {"LightSwitchPrompt.dds", LightSwitchPrompt(false)},
      {"LightSwitchPromptForController.dds", LightSwitchPrompt(true)},
      {"LightDirectionPrompt.dds", LightDirectionPrompt(false)},
      {"LightDirectionPromptController.dds", LightDirectionPrompt(true)},
      {"DoorSwitchPrompt.dds", DoorSwitchPrompt(false)},
      {"DoorSwitchPromptForController.dds", DoorSwitchPrompt(true)},
      {"TutorialForSwim.dds", TutorialPanel(Tutorial::Swim, false)},
      {"TutorialForSwimController.dds", TutorialPanel(Tutorial::Swim, true)},
      {"TutorialForStretch.dds", TutorialPanel(Tutorial::Stretch, false)},
      {"TutorialForStretchController.dds", TutorialPanel(Tutorial::Stretch, true)},
      {"TutorialForRun.dds", TutorialPanel(Tutorial::Run, false)},
      {"StretchingIcon.dds", StretchingIcon},
      {"SwimmingIcon.dds", SwimmingIcon},
      {"FadeScreen.dds", FadeScreen},
      {"ShadowGauge.dds", GaugeColumn},
      {"ShadowGaugeBack.dds", GaugeBack},
      {"ShadowGaugeTop.dds", GaugeTop},
      {"ShadowGaugeFront.dds", GaugeFront},
      {"AbsorbtionBar.dds", BarFill},
      {"AbsorbtionBarBack.dds", BarBack},
      {"AbsorbtionDeath.dds", AbsorptionDeath},
      {"VignetteTopLeft.dds", Vignette(-1.0f, 1.0f)},
      {"VignetteTopRight.dds", Vignette(1.0f, 1.0f)},
      {"VignetteBottomLeft.dds", Vignette(-1.0f, -1.0f)},
      {"VignetteBottomRight.dds", Vignette(1.0f, -1.0f)},
      {"DirectionIndicator.dds", DirectionIndicator},
      {"DetectionMeter.dds", DetectionMeter},
      {"AlertIndicator.dds", AlertIndicator},
      {"MissileMarker.dds", MissileMarker},
      {"NoiseMarker.dds", NoiseMarker},
      {"Explosion.dds", Explosion},
      {"ShadowSource.dds", ShadowSource},
      {"shadowEnemy.dds", ShadowSourceDrained},
      {"CircularEffect.dds", CircularEffect},
      {"shadowPlayer.dds", ShadowIntake},
      {"DoneEffect.dds", DoneEffect},
      {"RepelEffect.dds", RepelEffect},
      {"SinkingEffect.dds", SinkingEffect},
      {"MenuBackground.dds", MenuBackground},
      {"ScreenPanel.dds", ScreenPanel},
      {"Button.dds", Button},
      {"OptionsHighlight.dds", OptionsHighlight},
      {"SliderKnob.dds", SliderKnob},
      {"SliderTrack.dds", SliderTrack},
      {"ToggleKnob.dds", ToggleKnob},
      {"ToggleTrack.dds", ToggleTrack},
      {"LevelCleared.dds", LevelCleared},
      {"OrleskLogo.dds", OrleskLogo},
      {"AudioLogo.dds", AudioLogo},
      {"TarrowindLogo.dds", TarrowindLogo},
      {"LoadingIcon.dds", LoadingIcon},
      {"LoadingBackground.dds", LoadingBackground},
  };
  return painters;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// The texture's bytes, or empty when it has no painter.
std::string TextureBytes(const UiTexture& texture) {
  const auto painter = Painters().find(UiTextureFileName(texture.path));
  if (painter == Painters().end()) return {};
  const int width = static_cast<int>(texture.columns * texture.cellWidth);
  const int height = static_cast<int>(texture.rows * texture.cellHeight);
  Canvas canvas(width, height);
  for (uint32_t row = 0; row < texture.rows; ++row) {
    for (uint32_t column = 0; column < texture.columns; ++column) {
      Cell cell{&canvas,
                static_cast<int>(column * texture.cellWidth),
                static_cast<int>(row * texture.cellHeight),
                static_cast<int>(texture.cellWidth),
                static_cast<int>(texture.cellHeight),
                static_cast<int>(column + row * texture.columns)};
      painter->second(cell);
    }
  }
  // Wide gradients are dithered by about one step of the blocks' 5:6:5
  // colours, so they do not break into bands.
  static const std::set<std::string_view> kGradients = {"MenuBackground.dds", "LoadingBackground.dds",
                                                         "ShadowGauge.dds", "AbsorbtionBar.dds"};
  const bool dither = kGradients.count(UiTextureFileName(texture.path)) != 0;
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<Rgba8> texels(canvas.texels.size());
  for (size_t i = 0; i < texels.size(); ++i) {
    Color c = canvas.texels[i];
    if (dither) {
      const size_t x = i % static_cast<size_t>(width), y = i / static_cast<size_t>(width);
      const float offset = (static_cast<float>(kBayer[y % 4][x % 4]) + 0.5f) / 16.0f - 0.5f;
      c.r += offset * 8.0f / 255.0f;
      c.g += offset * 4.0f / 255.0f;
      c.b += offset * 8.0f / 255.0f;
    }
    // Fully transparent texels keep black, so the filtering at a shape's
    // edge darkens rather than brightens.
    texels[i] = c.a > 0.0f ? Rgba8{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)} : Rgba8{0, 0, 0, 0};
  }
  return EncodeRgbaDds(static_cast<uint32_t>(width), static_cast<uint32_t>(height), texels);
}

bool WriteTextures(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  for (const UiTexture& texture : kUiTextures) {
    const std::string bytes = TextureBytes(texture);
    const std::filesystem::path out = folder / std::string(UiTextureFileName(texture.path));
    std::string error;
    if (bytes.empty()) {
      std::fprintf(stderr, "velith_make_ui_textures: no picture for %s\n", texture.path);
      ok = false;
    } else if (!SaveModelFile(out.string(), bytes, error)) {
      std::fprintf(stderr, "velith_make_ui_textures: %s\n", error.c_str());
      ok = false;
    }
  }
  return ok;
}

// Each texture's sprite-sheet file, written as the engine writes sheets.
bool WriteSheets(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  for (const UiTexture& texture : kUiTextures) {
    SpriteSheet sheet;
    sheet.numOfRow = texture.rows;
    sheet.numOfCol = texture.columns;
    sheet.spriteSheetTextureName = texture.path;
    PropertyRowList rows;
    Serializer::CollectRows(SpriteSheet::StaticPropertyTable(), &sheet, rows);
    const std::string path = (folder / (std::string(UiTextureFileName(texture.path)) + "ss")).string();
    xcore::textfile::stream file;
    const TextfileError* e = file.Open(false, path.c_str(), xcore::textfile::stream::kFloatsAsText);
    if (!e) {
      e = Serializer::WriteTypedFile(file, rows);
      const TextfileError* closed = file.Close();
      if (!e) e = closed;
    }
    if (e) {
      std::fprintf(stderr, "velith_make_ui_textures: could not write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return WriteTextures(argv[1]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--sheets") == 0) return WriteSheets(argv[2]) ? 0 : 1;
  std::fprintf(stderr, "usage: %s <textures folder> | --sheets <sprite-sheet folder>\n", argv[0]);
  return 2;
}
