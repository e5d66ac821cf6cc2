/*
 * Builds the game's characters and props from boxes and upright prisms, and writes them with their
 * solid colour textures under Assets/. WriteGameModels takes the list from Sources, turns each
 * model's parts into triangles grouped by material, gathers these in a GltfWriter as glTF text,
 * exports that text as an FBX file and then, except for the long house, converts the file to the
 * engine's own format. Characters also carry seven bones and one long animation, in which clip k
 * fills the second from 2k to 2k + 1. Convert cuts the animation at those same times, so the key
 * times in CharacterGltf and the clip ranges in Convert must change together. GameModelFiles and
 * GameMediaOutputs read the same tables, so the names they report follow what is written.
 */
#include "tools/AssetTools/GameModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

#include <assimp/scene.h>

#include "Engine/Graphics/ModelConverter.h"
#include "tools/AssetTools/DdsEncoder.h"
#include "tools/AssetTools/GltfBuffer.h"
#include "tools/AssetTools/ModelFixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: x cross y gives z. AddTriangle relies on this to tell counter-clockwise corners
// from clockwise ones.
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double Radians(double degrees) { return degrees * kPi / 180.0; }

// The rotation Rz x Ry x Rx of angles in degrees, applied to a vector.
V3 Rotate(V3 euler, V3 v) {
  const double cx = std::cos(Radians(euler.x)), sx = std::sin(Radians(euler.x));
  const double cy = std::cos(Radians(euler.y)), sy = std::sin(Radians(euler.y));
  const double cz = std::cos(Radians(euler.z)), sz = std::sin(Radians(euler.z));
  // The braces build a whole new vector from the old v before it is assigned, so y and z are not
  // mixed with half-updated values. A turn of 90 about x takes {0, 1, 0} to {0, 0, 1}: a positive
  // x turn leans an upright limb towards +z, and a negative one swings a hanging limb there.
  v = {v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z};
  v = {cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z};
  return {cz * v.x - sz * v.y, sz * v.x + cz * v.y, v.z};
}

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;
};
// The Hamilton product: a * b turns by b first and then by a. The order of the operands matters.
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The quaternion of Rotate(euler, .).
Quat FromEuler(V3 euler) {
  // Half angles, as a unit quaternion needs. A turn of 90 about x gives x = sin 45 = 0.7071 and w
  // = 0.7071.
  const double hx = Radians(euler.x) / 2, hy = Radians(euler.y) / 2, hz = Radians(euler.z) / 2;
  const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  // The x turn stands rightmost because it is applied first, as in Rotate. Another order would
  // make the animated bones disagree with Rotate as soon as a pose turns a bone about two axes.
  return qz * qy * qx;
}

// --- Shapes -------------------------------------------------------------------

enum class Shape { Box, Prism };

// One solid of a model: a box, or an upright prism of `sides` sides whose
// corners lie on the ellipse of radii half.x and half.z; turned by `euler`
// (degrees) about its centre; in one material; following one bone.
struct Part {
  Shape shape;
  V3 centre;
  // Half the size along each axis before turning, so a box with half.y = 0.36 is 0.72 high.
  V3 half;
  // Index into the model's texture list, and so also into the primitives that AddPart fills. It
  // must be below the number of textures, as nothing checks it.
  int material = 0;
  // A Bone value. Props leave it at 0, and it is not written for them because they have no skin.
  int bone = 0;
  V3 euler{};
  int sides = 0;
};

Part Box(V3 centre, V3 half, int material, int bone = 0, V3 euler = {}) {
  return {Shape::Box, centre, half, material, bone, euler, 0};
}
// Takes no angles, so a prism made here stands along y. The ellipse lets the shadow's lobes have
// different radii in x and z.
Part Prism(V3 centre, V3 half, int sides, int material, int bone = 0) {
  return {Shape::Prism, centre, half, material, bone, {}, sides};
}

// A corner as it goes into the glTF buffers: position, normal, texture coordinates and the one
// bone it follows. Positions are in model space with the skeleton at rest.
struct Vertex {
  V3 p, n;
  double u, v;
  int bone;
};

// The triangles of one material.
struct Primitive {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// A triangle facing `normal` (its winding is made counter-clockwise seen
// from that side).
void AddTriangle(Primitive& prim, const Vertex& a, Vertex b, Vertex c, V3 normal) {
  // The cross product points to the side from which a, b, c run counter-clockwise. If that is away
  // from the normal, swapping b and c turns the triangle round, so callers may give corners in
  // either order. Each corner keeps its own texture coordinates through the swap.
  if (Dot(Cross(b.p - a.p, c.p - a.p), normal) < 0.0) std::swap(b, c);
  const uint32_t first = static_cast<uint32_t>(prim.vertices.size());
  // Corners are copied rather than shared with neighbouring triangles, since each takes this
  // triangle's normal. That keeps the faces flat shaded; whatever normal the caller put in the
  // vertex is overwritten.
  for (const Vertex& v : {a, b, c}) {
    prim.vertices.push_back(v);
    prim.vertices.back().n = normal;
  }
  for (uint32_t i = 0; i < 3; ++i) prim.indices.push_back(first + i);
}

// Two triangles split along the diagonal from a to c. The corners must follow the edge of the quad
// in turn, or the halves overlap; either direction will do, as AddTriangle settles the winding.
// Texture coordinates run from (0, 0) at a to (1, 1) at c.
void AddQuad(Primitive& prim, V3 a, V3 b, V3 c, V3 d, V3 normal, int bone) {
  const Vertex va{a, normal, 0, 0, bone}, vb{b, normal, 1, 0, bone}, vc{c, normal, 1, 1, bone},
      vd{d, normal, 0, 1, bone};
  AddTriangle(prim, va, vb, vc, normal);
  AddTriangle(prim, va, vc, vd, normal);
}

// Appends one solid to the primitive of its material, already turned and placed in model space. A
// box adds 6 faces of 6 vertices, 36 in all. A prism adds 12 vertices a side, two triangles of
// wall and one for each cap, so 16 sides make 192. Radii and height must be above zero for a
// prism, as its wall normals come from dividing by a length.
void AddPart(std::vector<Primitive>& prims, const Part& part) {
  Primitive& prim = prims[static_cast<size_t>(part.material)];
  // Turns about the part's own centre first and moves it into place after; the other order would
  // swing the part round the model's origin.
  auto at = [&](V3 local) { return part.centre + Rotate(part.euler, local); };
  if (part.shape == Shape::Box) {
    const V3 h = part.half;
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
      const V3 n = axes[axis];
      // The other two axes in cyclic order: for the x faces, u is y and v is z. They span the face
      // on which the four corners lie.
      const V3 u = axes[(axis + 1) % 3];
      const V3 v = axes[(axis + 2) % 3];
      for (double side : {1.0, -1.0}) {
        auto corner = [&](double a, double b) {
          // A corner of the cube from -1 to 1, scaled by the half sizes before turning. For half
          // {0.36, 0.27, 0.2}, corner(-1, -1) on the +x face is {0.36, -0.27, -0.2}. The face
          // normal needs only the turn, since scaling along the axes leaves box faces square to
          // them.
          const V3 local = n * side + u * a + v * b;
          return at({local.x * h.x, local.y * h.y, local.z * h.z});
        };
        AddQuad(prim, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), Rotate(part.euler, n * side),
                part.bone);
      }
    }
    return;
  }
  const int n = part.sides;
  auto rim = [&](int k, double y) {
    // k = n gives a full circle, the same point as k = 0 but for rounding, so the last side closes
    // the prism.
    const double a = 2.0 * kPi * k / n;
    return at({part.half.x * std::cos(a), y, part.half.z * std::sin(a)});
  };
  const V3 up = Rotate(part.euler, {0, 1, 0});
  for (int k = 0; k < n; ++k) {
    const V3 top0 = rim(k, part.half.y), top1 = rim(k + 1, part.half.y);
    const V3 bottom0 = rim(k, -part.half.y), bottom1 = rim(k + 1, -part.half.y);
    // Taken from the wall's own edges, because on an ellipse the true face normal is not the
    // direction from the centre. With unequal radii that direction would tilt the shading.
    const V3 outward = Cross(top1 - top0, bottom0 - top0);
    const double length = std::sqrt(Dot(outward, outward));
    V3 normal = outward * (1.0 / length);
    // The cross product may point inwards. Comparing it with the way from the cap's centre to the
    // middle of the top edge settles the sign.
    if (Dot(normal, (top0 + top1) * 0.5 - at({0, part.half.y, 0})) < 0.0) normal = normal * -1.0;
    AddQuad(prim, bottom0, bottom1, top1, top0, normal, part.bone);
    // The caps are fans of triangles around the centre, one for each side. The rim corners of the
    // lower cap are passed with the upward normal, but AddTriangle replaces it with the downward
    // one.
    AddTriangle(prim, {at({0, part.half.y, 0}), up, 0.5, 0.5, part.bone}, {top0, up, 0, 0, part.bone},
                {top1, up, 1, 0, part.bone}, up);
    AddTriangle(prim, {at({0, -part.half.y, 0}), up * -1.0, 0.5, 0.5, part.bone}, {bottom0, up, 0, 0, part.bone},
                {bottom1, up, 1, 0, part.bone}, up * -1.0);
  }
}

// --- Characters -----------------------------------------------------------------

enum Bone { kHips, kSpine, kHead, kArmL, kArmR, kLegL, kLegR, kBoneCount };
constexpr const char* kBoneNames[kBoneCount] = {"Hips", "Spine", "Head", "ArmL", "ArmR", "LegL", "LegR"};
// In the order of Bone, with -1 for the root. The hips must stay the one root and the first bone:
// the rig node, the skin's skeleton and the hips' translation channel all name node 1 directly.
constexpr int kBoneParents[kBoneCount] = {-1, kHips, kSpine, kSpine, kSpine, kHips, kHips};

// The joints where each bone turns, in model space at rest.
struct Skeleton {
  // In the order of Bone. They are absolute positions; CharacterGltf takes the parent's joint away
  // to get each node's own translation.
  V3 joints[kBoneCount];
};

// What each clip shows.
enum class Motion {
  Jump, Walk, Idle, PressSwitch, ReadyDrain, StartDrain, DrainFinish, Run, Drained, DeathBack, ShootSheathe,
  Startle, Flinch, Cower, CowerMid, CowerLoop, LookAround, Stretch, DeathForward, Sneak, Point, Chase, Strike,
  Relieved, Bumped, Hover, Recoil,
};

struct ClipInfo {
  const char* name;
  Motion motion;
};

// Clip k: the player's enumeration names 0 to 15 and 23; the others are named
// for what the guards, workers and the boss play them for.
constexpr ClipInfo kClips[kCharacterClipCount] = {
    {"Jump", Motion::Jump},
    {"Walking", Motion::Walk},
    {"Idle", Motion::Idle},
    {"Press_Switch", Motion::PressSwitch},
    {"Ready_to_Drain", Motion::ReadyDrain},
    {"Start_Drain", Motion::StartDrain},
    {"Drain_Finish", Motion::DrainFinish},
    {"Running", Motion::Run},
    {"Enemy_Drained", Motion::Drained},
    {"Death", Motion::DeathBack},
    {"Shoot_sheathe", Motion::ShootSheathe},
    {"Startle", Motion::Startle},
    {"Flinch", Motion::Flinch},
    {"Cower", Motion::Cower},
    {"Cower_Mid", Motion::CowerMid},
    {"Cower_Loop", Motion::CowerLoop},
    {"Look_Around", Motion::LookAround},
    {"Stretch", Motion::Stretch},
    {"Death_Forward", Motion::DeathForward},
    {"Sneaking", Motion::Sneak},
    {"Point", Motion::Point},
    {"Chase", Motion::Chase},
    {"Strike", Motion::Strike},
    {"NewIdle", Motion::Idle},
    {"Relieved", Motion::Relieved},
    {"Bumped", Motion::Bumped},
    {"Boss_Idle", Motion::Hover},
    {"Look_Around_2", Motion::LookAround},
    {"Boss_Pillar_Down", Motion::Recoil},
};

// Keys per clip: at 0, 1/8, ..., 1 of it.
constexpr int kKeysPerClip = 9;

// Changes from rest, so a pose of zeros is the model as its parts are laid out. Only the hips can
// shift; the other bones just turn.
struct Pose {
  V3 turn[kBoneCount];  // degrees about x, y, z
  V3 hips;              // offset of the hips from rest
};

// Eases from 0 to 1 with a flat start and end. The clamp lets callers scale f to finish early and
// then hold: Smooth(f * 3) is at 1 from f = 1/3 onwards.
double Smooth(double f) {
  f = std::clamp(f, 0.0, 1.0);
  return f * f * (3.0 - 2.0 * f);
}

// Both arms turned forward (x) and out to their side (z).
void Arms(Pose& p, double forward, double out) {
  // The arms hang on opposite sides, the left one at +x, so the z turn needs opposite signs to
  // move both away from the body.
  p.turn[kArmL] = {forward, 0, out};
  p.turn[kArmR] = {forward, 0, -out};
}

// Crouched with the arms over the head, by an amount e from 0 (rest) to 1. Cower runs it up,
// CowerMid and CowerLoop hold it at 1 and Relieved runs it back down, so those clips can follow
// one another without a jump. At e = 0.5 the hips are 0.15 lower and the spine is bent by 20
// degrees.
void CowerPose(Pose& p, double e) {
  p.hips.y = -0.3 * e;
  p.turn[kSpine].x = 40 * e;
  p.turn[kHead].x = 20 * e;
  Arms(p, -160 * e, 25 * e);
  p.turn[kLegL].x = p.turn[kLegR].x = -60 * e;
}

// The pose of a motion at f in 0..1 of its clip. Looping motions end where
// they start. Negative x turns swing a limb forward.
Pose PoseAt(Motion m, double f) {
  // Starts from rest, so a case sets only what moves and the bones it leaves out stay still.
  Pose p{};
  // One full wave, zero at both ends, which is what lets a motion built on it repeat without a
  // jump. The other curve, once, also starts and ends at zero but stays on one side, for a single
  // gesture that returns to rest.
  const double s = std::sin(2 * kPi * f);
  const double once = std::sin(kPi * f);  // out and back
  switch (m) {
    case Motion::Idle:
      p.turn[kSpine].x = 2 * s;
      p.turn[kHead].y = 4 * s;
      Arms(p, 0, 4 + 2 * s);
      break;
    case Motion::Walk:
      // The legs swing against each other, and each arm against the leg on its own side. The hips
      // bob twice a cycle and are highest at f = 0 and 0.5, when the legs pass.
      p.turn[kLegL].x = -25 * s;
      p.turn[kLegR].x = 25 * s;
      p.turn[kArmL].x = 20 * s;
      p.turn[kArmR].x = -20 * s;
      p.hips.y = 0.02 * std::cos(4 * kPi * f);
      break;
    case Motion::Run:
    case Motion::Chase: {
      // Two strides a clip, against one for Walk. With keys at eighths the wave is 0, 1, 0, -1 and
      // so on, so the keys land on the ends of each swing, and the bob of the hips alternates
      // between high and low from key to key.
      const double s2 = std::sin(4 * kPi * f);
      p.turn[kSpine].x = 15;
      p.turn[kLegL].x = -45 * s2;
      p.turn[kLegR].x = 45 * s2;
      // A chase is the run with the arms held 60 degrees forward, swinging about that position.
      const double arms = m == Motion::Chase ? -60 : 0;
      p.turn[kArmL].x = arms + 35 * s2;
      p.turn[kArmR].x = arms - 35 * s2;
      p.hips.y = 0.03 * std::cos(8 * kPi * f);
      break;
    }
    case Motion::Sneak:
      p.turn[kSpine].x = 25;
      p.turn[kHead].x = -15;
      p.turn[kLegL].x = -18 * s;
      p.turn[kLegR].x = 18 * s;
      Arms(p, -30 + 10 * s, 10);
      p.hips.y = -0.08;
      break;
    case Motion::Jump:
      p.turn[kLegL].x = p.turn[kLegR].x = -35 * once;
      Arms(p, -140 * once, 20 * once);
      p.hips.y = 0.15 * once;
      break;
    case Motion::PressSwitch:
      p.turn[kArmR].x = -85 * once;
      p.turn[kSpine].x = 10 * once;
      break;
    case Motion::ReadyDrain:
      Arms(p, -70 + 3 * s, 5);
      p.turn[kSpine].x = 10;
      break;
    case Motion::StartDrain:
      // Starts from the arm and spine angles about which ReadyDrain holds, -70 and 10, and ends at
      // -100 and 20, where DrainFinish picks them up and lowers them to rest.
      Arms(p, -70 - 30 * f, 5);
      p.turn[kSpine].x = 10 + 10 * f;
      p.turn[kHead].x = 10 * f;
      break;
    case Motion::DrainFinish:
      Arms(p, -100 * (1 - f), 5);
      p.turn[kSpine].x = 20 * (1 - f);
      break;
    case Motion::Drained:
      p.turn[kSpine].x = 35 + 4 * std::sin(12 * kPi * f);
      p.turn[kHead].x = 30;
      Arms(p, -10, 8);
      p.turn[kLegL].x = p.turn[kLegR].x = -20;
      p.hips.y = -0.12;
      break;
    case Motion::DeathBack:
    case Motion::DeathForward: {
      // The fall is over at f = 2/3 and the body lies still for the rest of the clip.
      const double e = Smooth(f * 1.5);
      const double side = m == Motion::DeathBack ? -1 : 1;
      // The hips are the root, so turning them tips the whole body: negative x falls back and
      // positive x falls forward onto the face. The hips drop by 0.7 at the same time, to bring
      // the body down to the floor instead of pivoting in the air.
      p.turn[kHips].x = 85 * side * e;
      p.hips.y = -0.7 * e;
      Arms(p, m == Motion::DeathBack ? 0 : -100 * e, m == Motion::DeathBack ? 60 * e : 10 * e);
      break;
    }
    case Motion::ShootSheathe:
      p.turn[kArmR].x = -90 * once;
      p.turn[kArmL].x = -30 * once;
      break;
    case Motion::Startle:
      p.turn[kSpine].x = -12 * once;
      p.turn[kHead].x = -10 * once;
      Arms(p, -30 * once, 70 * once);
      break;
    case Motion::Flinch:
      p.turn[kSpine].x = -20 * once;
      p.turn[kHead].x = -20 * once;
      Arms(p, -110 * once, 20 * once);
      break;
    case Motion::Cower:
      CowerPose(p, Smooth(f));
      break;
    case Motion::CowerMid:
      CowerPose(p, 1);
      p.turn[kSpine].z = 3 * std::sin(16 * kPi * f);
      break;
    case Motion::CowerLoop:
      CowerPose(p, 1);
      p.turn[kSpine].y = 8 * s;
      break;
    case Motion::Relieved:
      CowerPose(p, 1 - Smooth(f));
      break;
    case Motion::LookAround:
      p.turn[kHead].y = 40 * s;
      p.turn[kSpine].y = 10 * s;
      break;
    case Motion::Stretch:
      Arms(p, -170 * once, 15 * once);
      p.turn[kSpine].x = -10 * once;
      break;
    case Motion::Point: {
      const double e = Smooth(f * 3);
      p.turn[kArmR].x = -90 * e;
      p.turn[kSpine].y = 15 * e;
      p.turn[kHead].y = 10 * e;
      break;
    }
    case Motion::Strike: {
      // The two parts meet at f = 0.4: the arms reach -150 there, then drop by 110 to end at -40.
      // Each Smooth is clamped, so drop stays 0 during the raise and raise stays 1 during the
      // blow.
      const double raise = Smooth(f / 0.4), drop = Smooth((f - 0.4) / 0.6);
      Arms(p, -150 * raise + 110 * drop, 10);
      p.turn[kSpine].x = -10 * raise + 40 * drop;
      break;
    }
    case Motion::Bumped:
      p.turn[kSpine].z = 20 * once;
      p.turn[kHead].z = -10 * once;
      p.turn[kArmL].z = 30 * once;
      break;
    case Motion::Hover:
      p.hips.y = 0.05 * s;
      Arms(p, 0, 30 + 10 * s);
      p.turn[kSpine].y = 5 * s;
      break;
    case Motion::Recoil:
      p.turn[kSpine].x = -30 * once;
      p.turn[kHead].x = -25 * once;
      Arms(p, 0, 80 * once);
      p.hips.y = 0.05 * once;
      break;
  }
  return p;
}

struct Character {
  const char* source;
  std::vector<std::string> textures;  // one per material
  Skeleton skeleton;
  std::vector<Part> parts;
};

// The player: a slim shadow creature with long arms, horns and glowing eyes.
Character Player() {
  // The texture order gives the material numbers used in the parts below: 0 is the body and 1 the
  // eyes. The other models follow the same scheme.
  Character c{"Player.fbx", {"PlayerBody_diff.dds", "PlayerEyes_diff.dds"}, {}, {}};
  c.skeleton = {{{0, -0.15, 0}, {0, 0.05, 0}, {0, 0.5, 0}, {0.26, 0.42, 0}, {-0.26, 0.42, 0}, {0.11, -0.2, 0},
                 {-0.11, -0.2, 0}}};
  // The feet reach down to y = -1, as for the other three characters; keep that when changing the
  // legs, or this one will stand at a different height. The model faces +z. The eyes are centred
  // at z = 0.21 so that they stand out by 0.025 from the head's front at 0.2 and are not hidden in
  // it.
  c.parts = {
      Box({0, -0.15, 0}, {0.2, 0.1, 0.13}, 0, kHips),
      Box({0, 0.2, 0}, {0.2, 0.27, 0.12}, 0, kSpine),
      Box({0, 0.7, 0}, {0.22, 0.2, 0.2}, 0, kHead),
      Box({0.13, 0.95, 0}, {0.04, 0.05, 0.04}, 0, kHead),
      Box({-0.13, 0.95, 0}, {0.04, 0.05, 0.04}, 0, kHead),
      Box({0.09, 0.74, 0.21}, {0.05, 0.035, 0.015}, 1, kHead),
      Box({-0.09, 0.74, 0.21}, {0.05, 0.035, 0.015}, 1, kHead),
      Box({0.3, 0.06, 0}, {0.05, 0.36, 0.05}, 0, kArmL),
      Box({-0.3, 0.06, 0}, {0.05, 0.36, 0.05}, 0, kArmR),
      Box({0.11, -0.6, 0}, {0.07, 0.4, 0.07}, 0, kLegL),
      Box({-0.11, -0.6, 0}, {0.07, 0.4, 0.07}, 0, kLegR),
  };
  return c;
}

// A guard: broad, in a dark blue uniform with grey helmet, visor, shoulder
// plates and belt.
Character Guard() {
  Character c{"Guard.fbx", {"GuardUniform_diff.dds", "GuardArmour_diff.dds"}, {}, {}};
  c.skeleton = {{{0, -0.12, 0}, {0, 0.05, 0}, {0, 0.55, 0}, {0.42, 0.48, 0}, {-0.42, 0.48, 0}, {0.16, -0.15, 0},
                 {-0.16, -0.15, 0}}};
  // The belt is 0.01 larger than the torso on each side, and the visor stands 0.015 in front of
  // the head. Faces at exactly the same depth would flicker.
  c.parts = {
      Box({0, -0.1, 0}, {0.3, 0.1, 0.18}, 0, kHips),
      Box({0, 0.3, 0}, {0.36, 0.27, 0.2}, 0, kSpine),
      Box({0, 0.03, 0}, {0.37, 0.04, 0.21}, 1, kSpine),
      Box({0.42, 0.55, 0}, {0.1, 0.05, 0.12}, 1, kSpine),
      Box({-0.42, 0.55, 0}, {0.1, 0.05, 0.12}, 1, kSpine),
      Box({0, 0.72, 0}, {0.15, 0.16, 0.15}, 0, kHead),
      Box({0, 0.9, 0}, {0.18, 0.07, 0.18}, 1, kHead),
      Box({0, 0.74, 0.155}, {0.13, 0.04, 0.01}, 1, kHead),
      Box({0.44, 0.13, 0}, {0.08, 0.33, 0.08}, 0, kArmL),
      Box({-0.44, 0.13, 0}, {0.08, 0.33, 0.08}, 0, kArmR),
      Box({0.16, -0.58, 0}, {0.1, 0.42, 0.1}, 0, kLegL),
      Box({-0.16, -0.58, 0}, {0.1, 0.42, 0.1}, 0, kLegR),
  };
  return c;
}

// A worker: short and stocky, in orange overalls and hard hat, bare face and
// hands.
Character Worker() {
  Character c{"Worker.fbx", {"WorkerOveralls_diff.dds", "WorkerSkin_diff.dds"}, {}, {}};
  c.skeleton = {{{0, -0.3, 0}, {0, -0.15, 0}, {0, 0.35, 0}, {0.4, 0.28, 0}, {-0.4, 0.28, 0}, {0.17, -0.33, 0},
                 {-0.17, -0.33, 0}}};
  c.parts = {
      Box({0, -0.3, 0}, {0.32, 0.1, 0.22}, 0, kHips),
      Box({0, 0.1, 0}, {0.38, 0.26, 0.26}, 0, kSpine),
      Box({0, 0.0, 0.27}, {0.26, 0.16, 0.03}, 0, kSpine),
      Box({0, 0.5, 0}, {0.17, 0.15, 0.16}, 1, kHead),
      Box({0, 0.7, 0}, {0.22, 0.05, 0.22}, 0, kHead),
      Box({0, 0.66, 0.1}, {0.24, 0.015, 0.2}, 0, kHead),
      Box({0.45, 0.05, 0}, {0.09, 0.25, 0.09}, 0, kArmL),
      Box({-0.45, 0.05, 0}, {0.09, 0.25, 0.09}, 0, kArmR),
      Box({0.45, -0.26, 0}, {0.07, 0.06, 0.07}, 1, kArmL),
      Box({-0.45, -0.26, 0}, {0.07, 0.06, 0.07}, 1, kArmR),
      Box({0.17, -0.66, 0}, {0.12, 0.34, 0.12}, 0, kLegL),
      Box({-0.17, -0.66, 0}, {0.12, 0.34, 0.12}, 0, kLegR),
  };
  return c;
}

// The boss: a huge dark red armoured torso on short legs, massive arms and
// fists, a small head, a glowing core and eyes.
Character Boss() {
  Character c{"Boss.fbx", {"BossArmour_diff.dds", "BossCore_diff.dds"}, {}, {}};
  c.skeleton = {{{0, -0.35, 0}, {0, -0.2, 0}, {0, 0.62, 0}, {0.62, 0.5, 0}, {-0.62, 0.5, 0}, {0.3, -0.4, 0},
                 {-0.3, -0.4, 0}}};
  // The glowing core reaches z = 0.405, just in front of the chest at 0.38. The fists are separate
  // boxes on the arm bones, so they swing with the arms.
  c.parts = {
      Box({0, -0.38, 0}, {0.45, 0.12, 0.3}, 0, kHips),
      Box({0, 0.2, 0}, {0.58, 0.42, 0.38}, 0, kSpine),
      Box({0, 0.25, 0.385}, {0.18, 0.18, 0.02}, 1, kSpine),
      Box({0.62, 0.68, 0}, {0.16, 0.1, 0.2}, 0, kSpine),
      Box({-0.62, 0.68, 0}, {0.16, 0.1, 0.2}, 0, kSpine),
      Box({0, 0.78, 0.05}, {0.16, 0.15, 0.16}, 0, kHead),
      Box({0, 0.955, 0}, {0.04, 0.035, 0.12}, 0, kHead),
      Box({0.07, 0.8, 0.215}, {0.04, 0.025, 0.01}, 1, kHead),
      Box({-0.07, 0.8, 0.215}, {0.04, 0.025, 0.01}, 1, kHead),
      Box({0.66, 0.05, 0}, {0.14, 0.45, 0.14}, 0, kArmL),
      Box({-0.66, 0.05, 0}, {0.14, 0.45, 0.14}, 0, kArmR),
      Box({0.66, -0.45, 0}, {0.17, 0.1, 0.17}, 0, kArmL),
      Box({-0.66, -0.45, 0}, {0.17, 0.1, 0.17}, 0, kArmR),
      Box({0.3, -0.7, 0}, {0.17, 0.3, 0.17}, 0, kLegL),
      Box({-0.3, -0.7, 0}, {0.17, 0.3, 0.17}, 0, kLegR),
  };
  return c;
}

// --- Props ------------------------------------------------------------------------

struct Prop {
  const char* source;
  std::vector<std::string> textures;
  std::vector<Part> parts;
};

// The shadow form: a flat dark puddle with a few lobes.
Prop ShadowShape() {
  // The lobes are 0.018 half high against 0.02 for the main disc. Their tops therefore lie just
  // below its top where they overlap, and the two do not fight for the same depth.
  return {"ShadowShapeSimplified.fbx",
          {"ShadowShape_diff.dds"},
          {Prism({0, 0, 0}, {0.85, 0.02, 0.85}, 16, 0), Prism({0.55, 0, 0.45}, {0.35, 0.018, 0.3}, 12, 0),
           Prism({-0.6, 0, -0.4}, {0.3, 0.018, 0.35}, 12, 0), Prism({0.1, 0, -0.7}, {0.25, 0.018, 0.2}, 12, 0)}};
}

// The player's head rising out of a shadow puddle while it swims.
Prop SwimmingHead() {
  return {"SwimmingHead.fbx",
          {"PlayerBody_diff.dds", "PlayerEyes_diff.dds", "ShadowShape_diff.dds"},
          {Box({0, 0.05, 0}, {0.4, 0.4, 0.36}, 0), Box({0.25, 0.52, 0}, {0.07, 0.08, 0.07}, 0),
           Box({-0.25, 0.52, 0}, {0.07, 0.08, 0.07}, 0), Box({0.16, 0.15, 0.375}, {0.09, 0.06, 0.02}, 1),
           Box({-0.16, 0.15, 0.375}, {0.09, 0.06, 0.02}, 1), Prism({0, -0.45, 0}, {0.8, 0.03, 0.8}, 16, 2)}};
}

// A door switch on its wall plate: lever up and a green lamp when on, lever
// down and a red lamp when off.
Prop DoorSwitch(bool on) {
  const V3 pivot{0, -0.1, 0.16};
  const double angle = on ? 35.0 : 145.0;
  // The lever is a box about its own middle, so the middle has to be carried round the pivot by
  // the same angle. With 35 degrees it lies 0.205 above the pivot and 0.143 in front; with 145 it
  // lies as far below and still in front. The knob goes twice as far out, to the lever's end.
  const V3 handle = pivot + Rotate({angle, 0, 0}, {0, 0.25, 0});
  const V3 knob = pivot + Rotate({angle, 0, 0}, {0, 0.5, 0});
  return {on ? "DoorSwitchOn.fbx" : "DoorSwitchOff.fbx",
          {"SwitchPanel_diff.dds", on ? "SwitchOn_diff.dds" : "SwitchOff_diff.dds"},
          {Box({0, 0, 0}, {0.5, 0.7, 0.1}, 0), Box({0, -0.1, 0.12}, {0.12, 0.12, 0.04}, 0),
           Box(handle, {0.04, 0.25, 0.04}, 0, 0, {angle, 0, 0}), Box(knob, {0.07, 0.07, 0.07}, 1, 0, {angle, 0, 0}),
           Box({0, 0.52, 0.11}, {0.1, 0.07, 0.02}, 1)}};
}

// A pillar of the boss's shield: a column on a base under a crystal, glowing
// while it feeds the shield, dark once switched off.
Prop Pylon(bool active) {
  // Both states share one shape and differ in the file name and in the texture of material 1,
  // which covers the two rings and the crystal. The column ends at y = 0.6, inside the tilted
  // crystal, whose lowest edge is at about 0.42, so no gap shows.
  return {active ? "PylonActivated.fbx" : "PylonDeactivated.fbx",
          {"PylonBase_diff.dds", active ? "PylonActive_diff.dds" : "PylonDeactivated_diff.dds"},
          {Box({0, -0.9, 0}, {0.45, 0.1, 0.45}, 0), Prism({0, -0.1, 0}, {0.18, 0.7, 0.18}, 8, 0),
           Prism({0, -0.4, 0}, {0.24, 0.04, 0.24}, 8, 1), Prism({0, 0.2, 0}, {0.24, 0.04, 0.24}, 8, 1),
           Box({0, 0.7, 0}, {0.2, 0.2, 0.2}, 1, 0, {35.26, 45, 0})}};
}

// A long house with a metal gable roof, a door and two windows.
Prop LongHouse() {
  // Each roof half is a slab tilted by 30 degrees about x. For the front one, 0.55 along the slope
  // is 0.476 in z and 0.275 in y: it runs from the ridge at z = 0, y = 0.75 down to z = 0.95, y =
  // 0.2, just outside the wall at 0.9. A change of angle or depth needs new centres to keep the
  // halves meeting.
  return {kLongHouseSource,
          {"HouseWall_diff.dds", "metal_roof_diff.dds", "HouseDoor_diff.dds", "HouseWindow_diff.dds"},
          {Box({0, -0.4, 0}, {2.0, 0.6, 0.9}, 0), Box({0, 0.35, 0}, {1.95, 0.2, 0.5}, 0),
           Box({0, 0.475, 0.475}, {2.1, 0.03, 0.55}, 1, 0, {30, 0, 0}),
           Box({0, 0.475, -0.475}, {2.1, 0.03, 0.55}, 1, 0, {-30, 0, 0}), Box({0, -0.6, 0.91}, {0.25, 0.4, 0.02}, 2),
           Box({1.2, -0.3, 0.91}, {0.25, 0.18, 0.02}, 3), Box({-1.2, -0.3, 0.91}, {0.25, 0.18, 0.02}, 3)}};
}

// Solid colour textures of the models: name, red, green, blue.
struct SolidTexture {
  const char* name;
  uint8_t r, g, b;
};
// WriteGameModels writes one file for each entry, so models that name the same texture share it.
// The swimming head, for example, uses the player's two and the shadow's.
constexpr SolidTexture kTextures[] = {
    {"PlayerBody_diff.dds", 45, 30, 70},      {"PlayerEyes_diff.dds", 120, 235, 255},
    {"GuardUniform_diff.dds", 45, 65, 125},   {"GuardArmour_diff.dds", 160, 165, 175},
    {"WorkerOveralls_diff.dds", 230, 140, 35}, {"WorkerSkin_diff.dds", 225, 185, 150},
    {"BossArmour_diff.dds", 130, 25, 30},     {"BossCore_diff.dds", 255, 215, 60},
    {"ShadowShape_diff.dds", 12, 8, 20},      {"SwitchPanel_diff.dds", 110, 115, 120},
    {"SwitchOn_diff.dds", 60, 230, 90},       {"SwitchOff_diff.dds", 230, 50, 40},
    {"PylonBase_diff.dds", 70, 75, 85},       {"PylonActive_diff.dds", 90, 210, 255},
    {"PylonDeactivated_diff.dds", 55, 60, 70}, {"HouseWall_diff.dds", 210, 190, 150},
    {"HouseDoor_diff.dds", 110, 70, 40},      {"HouseWindow_diff.dds", 150, 200, 230},
};

// --- glTF ---------------------------------------------------------------------------

struct Accessor {
  size_t view;
  int componentType;
  size_t count;
  const char* type;
  std::string extra;  // ",\"min\":[...],\"max\":[...]" where needed
};

// Collects the binary data, its views and accessors, and joins them with the rest of the document
// at the end. For each array the caller notes the buffer's size, puts the values through Data(),
// then calls View with the noted size and Add with the view. Both return the index by which the
// JSON refers to the entry.
class GltfWriter {
 public:
  // A buffer view of everything put since `from`.
  size_t View(size_t from) {
    // Runs from the noted start to the present end of the buffer, so it has to be called before
    // the next array is put.
    mViews.push_back({from, mBuffer.Size() - from});
    return mViews.size() - 1;
  }
  size_t Add(Accessor a) {
    mAccessors.push_back(std::move(a));
    return mAccessors.size() - 1;
  }
  gltf::Buffer& Data() { return mBuffer; }

  // Call it last, since the buffer's length and contents are taken as they stand. The body is set
  // directly before the accessors, so it must end with a comma, as the text of WriteMaterials and
  // of the animations does. The data is embedded as base64, so the text needs no second file
  // besides the images.
  std::string Json(const std::string& body) const {
    std::string views, accessors;
    for (size_t i = 0; i < mViews.size(); ++i) {
      if (i) views += ",";
      views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(mViews[i].first) +
               ",\"byteLength\":" + std::to_string(mViews[i].second) + "}";
    }
    for (size_t i = 0; i < mAccessors.size(); ++i) {
      const Accessor& a = mAccessors[i];
      if (i) accessors += ",\n";
      accessors += "{\"bufferView\":" + std::to_string(a.view) + ",\"componentType\":" +
                   std::to_string(a.componentType) + ",\"count\":" + std::to_string(a.count) + ",\"type\":\"" +
                   a.type + "\"" + a.extra + "}";
    }
    return "{\n\"asset\":{\"version\":\"2.0\",\"generator\":\"velith model writer\"},\n" + body +
           "\"accessors\":[" + accessors + "],\n\"bufferViews\":[" + views + "],\n\"buffers\":[{\"byteLength\":" +
           std::to_string(mBuffer.Size()) + ",\"uri\":\"data:application/octet-stream;base64," +
           gltf::Base64(mBuffer.Bytes()) + "\"}]\n}\n";
  }

 private:
  gltf::Buffer mBuffer;
  std::vector<std::pair<size_t, size_t>> mViews;
  std::vector<Accessor> mAccessors;
};

constexpr int kFloat = 5126, kUShort = 5123, kUInt = 5125;

// The primitives as glTF mesh primitives (with joints and weights when
// skinned): the "primitives" array text.
std::string WritePrimitives(GltfWriter& w, const std::vector<Primitive>& prims, bool skinned) {
  std::string out;
  for (size_t m = 0; m < prims.size(); ++m) {
    const Primitive& prim = prims[m];
    gltf::Buffer& b = w.Data();
    V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    size_t from = b.Size();
    for (const Vertex& v : prim.vertices) {
      b.Put(static_cast<float>(v.p.x));
      b.Put(static_cast<float>(v.p.y));
      b.Put(static_cast<float>(v.p.z));
      // The bounds are taken from the values rounded to float, as they are stored. Bounds from the
      // doubles could miss the stored positions by a rounding error, while glTF wants them to
      // match.
      lo = {std::min(lo.x, static_cast<double>(static_cast<float>(v.p.x))),
            std::min(lo.y, static_cast<double>(static_cast<float>(v.p.y))),
            std::min(lo.z, static_cast<double>(static_cast<float>(v.p.z)))};
      hi = {std::max(hi.x, static_cast<double>(static_cast<float>(v.p.x))),
            std::max(hi.y, static_cast<double>(static_cast<float>(v.p.y))),
            std::max(hi.z, static_cast<double>(static_cast<float>(v.p.z)))};
    }
    const size_t count = prim.vertices.size();
    const size_t positions =
        w.Add({w.View(from), kFloat, count, "VEC3",
               ",\"min\":[" + gltf::Number(lo.x) + "," + gltf::Number(lo.y) + "," + gltf::Number(lo.z) +
                   "],\"max\":[" + gltf::Number(hi.x) + "," + gltf::Number(hi.y) + "," + gltf::Number(hi.z) + "]"});
    from = b.Size();
    for (const Vertex& v : prim.vertices) {
      b.Put(static_cast<float>(v.n.x));
      b.Put(static_cast<float>(v.n.y));
      b.Put(static_cast<float>(v.n.z));
    }
    const size_t normals = w.Add({w.View(from), kFloat, count, "VEC3", ""});
    from = b.Size();
    for (const Vertex& v : prim.vertices) {
      b.Put(static_cast<float>(v.u));
      b.Put(static_cast<float>(v.v));
    }
    const size_t uvs = w.Add({w.View(from), kFloat, count, "VEC2", ""});
    std::string skin;
    if (skinned) {
      from = b.Size();
      for (const Vertex& v : prim.vertices) {
        // glTF has four joints and weights for each vertex. The first carries the whole weight and
        // the others are zero, so every part moves rigidly with its one bone. The number is a
        // place in the skin's joint list, not a node number.
        for (int k = 0; k < 4; ++k) b.Put(static_cast<uint16_t>(k == 0 ? v.bone : 0));
      }
      const size_t joints = w.Add({w.View(from), kUShort, count, "VEC4", ""});
      from = b.Size();
      for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) b.Put(k == 0 ? 1.0f : 0.0f);
      }
      const size_t weights = w.Add({w.View(from), kFloat, count, "VEC4", ""});
      skin = ",\"JOINTS_0\":" + std::to_string(joints) + ",\"WEIGHTS_0\":" + std::to_string(weights);
    }
    from = b.Size();
    // The indices count from 0 within their own primitive, as each primitive has its own vertex
    // arrays.
    for (uint32_t i : prim.indices) b.Put(i);
    const size_t indices = w.Add({w.View(from), kUInt, prim.indices.size(), "SCALAR", ""});
    if (m) out += ",";
    out += "{\"attributes\":{\"POSITION\":" + std::to_string(positions) + ",\"NORMAL\":" + std::to_string(normals) +
           ",\"TEXCOORD_0\":" + std::to_string(uvs) + skin + "},\"indices\":" + std::to_string(indices) +
           ",\"material\":" + std::to_string(m) + "}";
  }
  return out;
}

// Materials, textures and images, one per texture name.
std::string WriteMaterials(const std::vector<std::string>& textures) {
  std::string materials, samplers, images;
  for (size_t m = 0; m < textures.size(); ++m) {
    // The text before the first underscore: "PlayerBody_diff.dds" gives "PlayerBody", and
    // "metal_roof_diff.dds" gives "metal". A name without an underscore would be kept whole.
    const std::string name = textures[m].substr(0, textures[m].find('_'));
    if (m) {
      materials += ",";
      samplers += ",";
      images += ",";
    }
    // Material, texture and image m all belong to texture name m, so one index serves the three
    // lists.
    materials += "{\"name\":\"" + name + "\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" +
                 std::to_string(m) + "}}}";
    samplers += "{\"source\":" + std::to_string(m) + "}";
    images += "{\"uri\":\"" + textures[m] + "\"}";
  }
  return "\"materials\":[" + materials + "],\n\"textures\":[" + samplers + "],\n\"images\":[" + images + "],\n";
}

// Makes one primitive for each material before adding parts, so that the place in the result is
// the material number even if parts come in mixed order.
std::vector<Primitive> Build(const std::vector<Part>& parts, size_t materials) {
  std::vector<Primitive> prims(materials);
  for (const Part& part : parts) AddPart(prims, part);
  return prims;
}

std::string PropGltf(const Prop& prop) {
  GltfWriter w;
  const std::string primitives = WritePrimitives(w, Build(prop.parts, prop.textures.size()), false);
  const std::string name = std::string(prop.source).substr(0, std::string(prop.source).find('.'));
  const std::string body = "\"scene\":0,\"scenes\":[{\"name\":\"" + name +
                           "\",\"nodes\":[0]}],\n\"nodes\":[{\"name\":\"" + name +
                           "\",\"mesh\":0}],\n\"meshes\":[{\"name\":\"" + name + "\",\"primitives\":[" + primitives +
                           "]}],\n" + WriteMaterials(prop.textures);
  return w.Json(body);
}

std::string CharacterGltf(const Character& c) {
  GltfWriter w;
  const std::string primitives = WritePrimitives(w, Build(c.parts, c.textures.size()), true);
  gltf::Buffer& b = w.Data();
  const Skeleton& sk = c.skeleton;
  // A bone's translation from its parent. Plain subtraction is enough because no bone is turned at
  // rest: the player's head at y = 0.5 on a spine at 0.05 gives 0.45.
  auto rest = [&](int bone) {
    const int parent = kBoneParents[bone];
    return parent < 0 ? sk.joints[bone] : sk.joints[bone] - sk.joints[parent];
  };
  // Inverse bind matrices, column by column: a shift by minus the joint.
  size_t from = b.Size();
  for (int bone = 0; bone < kBoneCount; ++bone) {
    for (int k = 0; k < 16; ++k) {
      // Entries 0, 5, 10 and 15 are the diagonal, and 12 to 14 the last column, which holds the
      // shift. Moving each vertex so that its joint is at the origin makes the bone's turn act
      // about the joint.
      float v = (k % 5 == 0) ? 1.0f : 0.0f;
      if (k == 12) v = static_cast<float>(-sk.joints[bone].x);
      if (k == 13) v = static_cast<float>(-sk.joints[bone].y);
      if (k == 14) v = static_cast<float>(-sk.joints[bone].z);
      b.Put(v);
    }
  }
  const size_t inverseBind = w.Add({w.View(from), kFloat, kBoneCount, "MAT4", ""});

  // One key time list for every channel: each clip's keys in its second.
  from = b.Size();
  const size_t keys = kCharacterClipCount * kKeysPerClip;
  double last = 0;
  for (uint32_t clip = 0; clip < kCharacterClipCount; ++clip) {
    for (int k = 0; k < kKeysPerClip; ++k) {
      // Clip 3 has its keys from 6 to 7 seconds, 1/8 apart. The empty second before the next clip
      // keeps the blend from one clip's last pose to the next one's first out of both. Multiples
      // of 1/8 are exact as float, so the greatest time given below equals the stored one.
      last = 2.0 * clip + static_cast<double>(k) / (kKeysPerClip - 1);
      b.Put(static_cast<float>(last));
    }
  }
  const size_t times = w.Add({w.View(from), kFloat, keys, "SCALAR", ",\"min\":[0],\"max\":[" + gltf::Number(last) + "]"});
  // In the same order as the key times, clip by clip, so that pose i belongs to time i for each
  // bone.
  std::vector<Pose> poses;
  for (uint32_t clip = 0; clip < kCharacterClipCount; ++clip) {
    for (int k = 0; k < kKeysPerClip; ++k) {
      poses.push_back(PoseAt(kClips[clip].motion, static_cast<double>(k) / (kKeysPerClip - 1)));
    }
  }
  std::string channels, samplers;
  int sampler = 0;
  for (int bone = 0; bone < kBoneCount; ++bone) {
    from = b.Size();
    for (const Pose& p : poses) {
      const Quat q = FromEuler(p.turn[bone]);
      b.Put(static_cast<float>(q.x));
      b.Put(static_cast<float>(q.y));
      b.Put(static_cast<float>(q.z));
      b.Put(static_cast<float>(q.w));
    }
    const size_t rotations = w.Add({w.View(from), kFloat, keys, "VEC4", ""});
    // Node 0 is the rig, hence 1 + bone. Channels and samplers are added in pairs, and the running
    // number keeps them matched.
    channels += std::string(sampler ? "," : "") + "{\"sampler\":" + std::to_string(sampler) +
                ",\"target\":{\"node\":" + std::to_string(1 + bone) + ",\"path\":\"rotation\"}}";
    samplers += std::string(sampler ? "," : "") + "{\"input\":" + std::to_string(times) +
                ",\"output\":" + std::to_string(rotations) + ",\"interpolation\":\"LINEAR\"}";
    ++sampler;
    // Only the hips move as well as turn. Their extra channel takes sampler 1, after their
    // rotation in 0, so the spine's rotation is sampler 2. The texts added for it can start with a
    // comma because the hips' rotation is already there.
    if (bone != kHips) continue;
    from = b.Size();
    for (const Pose& p : poses) {
      // An animated translation replaces the node's own instead of adding to it, so the rest
      // position has to be included in each key.
      const V3 at = rest(kHips) + p.hips;
      b.Put(static_cast<float>(at.x));
      b.Put(static_cast<float>(at.y));
      b.Put(static_cast<float>(at.z));
    }
    const size_t translations = w.Add({w.View(from), kFloat, keys, "VEC3", ""});
    channels += ",{\"sampler\":" + std::to_string(sampler) + ",\"target\":{\"node\":1,\"path\":\"translation\"}}";
    samplers += ",{\"input\":" + std::to_string(times) + ",\"output\":" + std::to_string(translations) +
                ",\"interpolation\":\"LINEAR\"}";
    ++sampler;
  }

  const std::string name = std::string(c.source).substr(0, std::string(c.source).find('.'));
  // Nodes: the rig, then the bones (node 1 + bone), then the mesh.
  std::string nodes = "{\"name\":\"" + name + "Rig\",\"children\":[1," + std::to_string(1 + kBoneCount) + "]}";
  for (int bone = 0; bone < kBoneCount; ++bone) {
    const V3 t = rest(bone);
    std::string children;
    // glTF links parents to children, while the table links children to parents, so each bone
    // searches for those that name it. The hips get nodes 2, 6 and 7: the spine and the legs.
    for (int child = 0; child < kBoneCount; ++child) {
      if (kBoneParents[child] != bone) continue;
      children += std::string(children.empty() ? "" : ",") + std::to_string(1 + child);
    }
    nodes += ",{\"name\":\"" + std::string(kBoneNames[bone]) + "\",\"translation\":[" + gltf::Number(t.x) + "," +
             gltf::Number(t.y) + "," + gltf::Number(t.z) + "]" +
             (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
  }
  // The mesh node comes after the bones, at 1 + kBoneCount, which is the second child given to the
  // rig above.
  nodes += ",{\"name\":\"" + name + "Body\",\"mesh\":0,\"skin\":0}";
  std::string joints;
  // Lists the nodes in the order of Bone. The vertex joints and the inverse bind matrices use the
  // same order, so a bone's number picks the right entry in each.
  for (int bone = 0; bone < kBoneCount; ++bone) joints += std::string(bone ? "," : "") + std::to_string(1 + bone);

  const std::string body =
      "\"scene\":0,\"scenes\":[{\"name\":\"" + name + "\",\"nodes\":[0]}],\n\"nodes\":[" + nodes +
      "],\n\"meshes\":[{\"name\":\"" + name + "Body\",\"primitives\":[" + primitives + "]}],\n" +
      WriteMaterials(c.textures) + "\"skins\":[{\"name\":\"" + name + "Skin\",\"joints\":[" + joints +
      "],\"inverseBindMatrices\":" + std::to_string(inverseBind) + ",\"skeleton\":1}],\n" +
      "\"animations\":[{\"name\":\"Actions\",\"channels\":[" + channels + "],\"samplers\":[" + samplers + "]}],\n";
  return w.Json(body);
}

// --- Writing ----------------------------------------------------------------------

const std::string kModelFolder = "Assets/Models/";
const std::string kTextureFolder = "Assets/Textures/";

// Reads an FBX file back from the model folder and writes it in the engine's format, so the file
// must have been exported first. On failure error holds the source name and the converter's
// message; on success it is left as it was.
bool Convert(const std::string& source, bool animated, std::string& error) {
  ModelConverter converter;
  converter.folder = kModelFolder;
  converter.fileName = source;
  std::string message;
  bool success = false;
  if (animated) {
    converter.ImportAnimated(message, success);
  } else {
    converter.ImportStatic(message, success);
  }
  if (!success) {
    error = source + ": " + message;
    return false;
  }
  bool written = false;
  if (animated) {
    const aiScene* scene = converter.Scene();
    // Turns seconds into the file's own ticks, with 25 a second when there is no animation or no
    // usable rate. It is read only after a successful import.
    const double tps = scene->mNumAnimations > 0 && scene->mAnimations[0]->mTicksPerSecond > 0.0
                           ? scene->mAnimations[0]->mTicksPerSecond
                           : 25.0;
    std::vector<AnimationClip> clips;
    for (uint32_t clip = 0; clip < kCharacterClipCount; ++clip) {
      // The same seconds as the keys in CharacterGltf, rounded to whole ticks. At 25 ticks a
      // second, clip 3 runs from 150 to 175.
      clips.push_back({static_cast<uint32_t>(std::lround(2.0 * clip * tps)),
                       static_cast<uint32_t>(std::lround((2.0 * clip + 1.0) * tps)), 0});
    }
    written = converter.WriteAnimated(true, false, clips, message);
  } else {
    written = converter.WriteStatic(true, false, message);
  }
  if (!written) error = source + ": " + message;
  return written;
}

// Replaces an existing file. If writing fails part of the way, what was written stays on disk.
bool WriteBytes(const std::string& path, const std::string& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "Cannot write " + path;
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed even when the write fell short. Its result
  // counts too, since buffered data may fail to reach the disk only then.
  if (std::fclose(file) != 0 || !written) {
    error = "Cannot write " + path;
    return false;
  }
  return true;
}

// The sources in writing order: each file name with its glTF text.
struct Source {
  // The text is made by a function on demand, so listing the file names does not build any
  // geometry or animation.
  std::string file;
  std::function<std::string()> gltf;
  bool animated;
  bool convert;
};

// Each maker runs once here for its file name and again whenever its text is asked for. A new
// model has to be added here to be written and to appear in the lists of outputs.
std::vector<Source> Sources() {
  std::vector<Source> list;
  for (const auto& make : {Player, Guard, Worker, Boss}) {
    list.push_back({make().source, [make] { return CharacterGltf(make()); }, true, true});
  }
  const std::vector<std::function<Prop()>> props = {ShadowShape, SwimmingHead, [] { return DoorSwitch(true); },
                                                    [] { return DoorSwitch(false); }, [] { return Pylon(true); },
                                                    [] { return Pylon(false); }, LongHouse};
  for (const auto& make : props) {
    const std::string file = make().source;
    // The long house is exported but not converted, so its source file is its only output here.
    list.push_back({file, [make] { return PropGltf(make()); }, false, file != kLongHouseSource});
  }
  return list;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid until the program ends.
const std::vector<GameModelFile>& GameModelFiles() {
  static const std::vector<GameModelFile> files = [] {
    std::vector<GameModelFile> out;
    for (const Source& s : Sources()) {
      // The suffix follows the whole source name: Player.fbx gives Player.fbxanim and
      // DoorSwitchOn.fbx gives DoorSwitchOn.fbxmvn. The converter is not asked for the name, so
      // the two have to agree. The model name is empty when nothing is converted.
      out.push_back({s.file, s.convert ? s.file + (s.animated ? "anim" : "mvn") : "", s.animated});
    }
    return out;
  }();
  return files;
}

// Paths relative to the Assets folder, textures first, then each source followed by its converted
// model if it has one.
std::vector<std::string> GameMediaOutputs() {
  std::vector<std::string> out;
  for (const SolidTexture& t : kTextures) out.push_back(std::string("Textures/") + t.name);
  for (const GameModelFile& f : GameModelFiles()) {
    out.push_back("Models/" + f.source);
    if (!f.model.empty()) out.push_back("Models/" + f.model);
  }
  return out;
}

// Stops at the first failure with the reason in error, and files written before it stay. The
// folders are relative, so the output lands under the directory the tool is run from.
bool WriteGameModels(std::string& error) {
  std::error_code ec;
  // Errors here are not looked at: a folder that already exists is fine, and one that cannot be
  // made shows up when the first file in it fails to open.
  std::filesystem::create_directories(kModelFolder, ec);
  std::filesystem::create_directories(kTextureFolder, ec);
  for (const SolidTexture& t : kTextures) {
    DdsImageDescription dds;
    dds.width = dds.height = 16;
    // The full chain for 16 x 16: levels of 16, 8, 4, 2 and 1. A different size needs a different
    // count.
    dds.mipMapCount = 5;
    dds.color = {t.r, t.g, t.b, 255};
    if (!WriteBytes(kTextureFolder + t.name, EncodeSolidDds(dds), error)) return false;
  }
  for (const Source& s : Sources()) {
    // The export has to come before the conversion, which reads this very file.
    if (!ExportAsciiFbxFromMemory(s.gltf(), "gltf", kModelFolder + s.file, error)) return false;
    if (s.convert && !Convert(s.file, s.animated, error)) return false;
  }
  return true;
}
