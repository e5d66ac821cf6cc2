/*
 * Turns names, paths, sizes and times into the decisions and numbers the editor's windows act on.
 * Nothing is kept between calls: what must last, such as the sample clock or the two camera
 * planes, comes in by reference and is updated in place. The folder rules share ElementsBelow,
 * which splits a folder into its parts below the root. A rename takes two steps: PlanRename judges
 * the text without touching the disk, and its target then goes to RenameNoReplace.
 */
#include "Editor/Windows/ResourceRules.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

int ResourceColumnCount(float regionWidth, float cellWidth) {
  // Written as a negated comparison so that a NaN cell width also gives one column. A width of 540
  // with cells of 130 gives floor(530 / 130) = 4.
  if (!(cellWidth > 0.0f) || !std::isfinite(regionWidth)) return 1;
  const float usable = std::floor(regionWidth - 10.0f);
  const float n = std::floor(usable / cellWidth);
  if (!(n >= 1.0f)) return 1;
  return n > 1000.0f ? 1000 : static_cast<int>(n);
}

fs::path ResourceRoot() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return fs::path("Assets");
  const fs::path canonical = fs::weakly_canonical(cwd, ec);
  return (ec ? cwd : canonical) / "Assets";
}

namespace {
// The elements of `folder` below `root`; false when it is not below (or at)
// the root.
bool ElementsBelow(const fs::path& root, const fs::path& folder, std::vector<std::string>& out) {
  out.clear();
  auto r = root.begin();
  auto f = folder.begin();
  // Comparing whole elements keeps a sibling such as "Assets2" from passing as a folder below
  // "Assets".
  for (; r != root.end(); ++r, ++f) {
    if (r->empty()) continue;
    if (f == folder.end() || *f != *r) return false;
  }
  for (; f != folder.end(); ++f) {
    const std::string part = f->string();
    if (part.empty() || part == ".") continue;
    // The paths are not resolved here, so a ".." could climb back out of the root and counts as
    // outside.
    if (part == "..") return false;
    out.push_back(part);
  }
  return true;
}
}  // namespace

std::string ResourceRelativePath(const fs::path& root, const fs::path& folder) {
  std::vector<std::string> parts;
  std::string text = "Assets";
  if (!ElementsBelow(root, folder, parts)) return text;
  for (const std::string& p : parts) text += "/" + p;
  return text;
}

bool ResourceBack(const fs::path& root, fs::path& folder) {
  std::vector<std::string> parts;
  if (!ElementsBelow(root, folder, parts) || parts.empty()) return false;
  // Rebuilt from the root with all parts but the last: "Models/Cars" below the root becomes
  // "Models".
  fs::path up = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) up /= parts[i];
  folder = up;
  return true;
}

std::string ExtensionOf(const std::string& name) { return fs::path(name).extension().string(); }

std::string RenameFieldText(const std::string& name, bool isDirectory) {
  if (isDirectory) return name;
  return fs::path(name).stem().string();
}

RenamePlan PlanRename(const std::string& name, bool isDirectory, const std::string& stem) {
  RenamePlan plan;
  // Tested before the refusals, so an existing name that breaks them, such as ".cache", can stay
  // as it is without a complaint.
  if (stem.empty() || stem == RenameFieldText(name, isDirectory)) return plan;
  plan.outcome = RenameOutcome::Refused;
  if (stem.find('/') != std::string::npos || stem.find('\\') != std::string::npos) {
    plan.reason = "a name may not hold \"/\" or \"\\\"";
  } else if (stem.find("..") != std::string::npos) {
    plan.reason = "a name may not hold \"..\"";
  } else if (stem[0] == '.') {
    plan.reason = "a name may not begin with \".\"";
  } else {
    plan.outcome = RenameOutcome::Rename;
    plan.target = stem + (isDirectory ? std::string() : ExtensionOf(name));
  }
  return plan;
}

bool RenameNoReplace(const fs::path& folder, const std::string& from, const std::string& to, std::string& reason) {
  const fs::path source = folder / from;
  const fs::path target = folder / to;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link at the target also counts as
  // existing.
  if (fs::exists(fs::symlink_status(target, ec))) {
    reason = "\"" + to + "\" exists already";
    return false;
  }
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Saved at once, because later library calls may overwrite errno.
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the no-replace flag: the target was checked
    // just above.
    if (std::rename(source.c_str(), target.c_str()) == 0) return true;
    error = errno;
  }
  reason = error == EEXIST ? "\"" + to + "\" exists already" : std::strerror(error);
  return false;
}

bool OpensAsLevel(const fs::path& root, const fs::path& folder, const std::string& name) {
  if (ExtensionOf(name) != ".txt") return false;
  std::vector<std::string> parts;
  // Exactly one part: a ".txt" in "Serialization/Archetypes" has two and is not a level.
  return ElementsBelow(root, folder, parts) && parts.size() == 1 && parts[0] == "Serialization";
}

bool IsArchetypeFileName(const std::string& entityName) {
  return entityName.find('/') == std::string::npos && entityName.find('\\') == std::string::npos;
}

bool IsConvertibleModelName(const std::string& name) {
  // ".fbx" is also the beginning of the two other extensions, so finding it alone is not enough.
  return name.find(".fbx") != std::string::npos && name.find(".fbxmvn") == std::string::npos &&
         name.find(".fbxanim") == std::string::npos;
}

std::vector<std::string> ConvertibleModels(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (IsConvertibleModelName(n)) out.push_back(n);
  return out;
}

std::string SpriteSheetFileName(const std::string& textureFileName) { return textureFileName + "ss"; }

void KeepFarAboveNear(float& nearPlane, float& farPlane, bool nearEdited) {
  constexpr float kGap = 0.1f;
  // fmin and fmax would turn a NaN into one of the limits by argument order, so non-finite values
  // are replaced first, by the ends that give the widest view range.
  if (!std::isfinite(nearPlane)) nearPlane = kNearMin;
  if (!std::isfinite(farPlane)) farPlane = kFarMax;
  nearPlane = std::fmin(std::fmax(nearPlane, kNearMin), kNearMax);
  farPlane = std::fmin(std::fmax(farPlane, kFarMin), kFarMax);
  if (farPlane > nearPlane) return;
  // The edited value stays and the other gives way: near 50 with far 20 becomes far 50.1 after a
  // Near edit, or near 19.9 after a Far edit.
  if (nearEdited) {
    farPlane = nearPlane + kGap;
  } else {
    nearPlane = std::fmax(farPlane - kGap, kNearMin);
    if (farPlane <= nearPlane) farPlane = nearPlane + kGap;
  }
}

namespace {
bool UsableDt(float dt) { return std::isfinite(dt) && dt > 0.0f; }
}  // namespace

int ProfilerPercent(float seconds, float dt) {
  if (!UsableDt(dt) || !std::isfinite(seconds)) return 0;
  const double percent = static_cast<double>(seconds) / static_cast<double>(dt) * 100.0;
  if (!(percent > 0.0)) return 0;
  // Capped before the cast, since converting a double beyond int's range is undefined.
  return percent >= 1000.0 ? 1000 : static_cast<int>(percent);
}

int ProfilerFrameRate(float dt) {
  if (!UsableDt(dt)) return 0;
  const double rate = 1.0 / static_cast<double>(dt);
  return rate >= 1e9 ? 1000000000 : static_cast<int>(rate);
}

int ProfilerSamplesDue(double& clock, double now, float dt) {
  if (clock == 0.0) clock = now;
  if (!UsableDt(dt)) {
    clock = now;
    return 0;
  }
  int due = 0;
  while (clock < now) {
    // Checked before each step, so a long stall or a tiny dt cannot hold the frame; the backlog is
    // dropped.
    if (due == kProfilerMaxCatchUp) {
      clock = now;
      break;
    }
    // The last step may pass `now`, and the next frame then owes less: from 10.0 to 10.6 with dt
    // 0.25 the clock ends at 10.75 after 3 samples.
    clock += dt;
    ++due;
  }
  return due;
}

void GameViewPointer(float mouseX, float mouseY, float x, float y, float w, float h, float& outX, float& outY) {
  if (!(w > 0.0f) || !(h > 0.0f)) {
    outX = outY = 0.0f;
    return;
  }
  outX = 2.0f * (mouseX - x) / w - 1.0f;
  // Negated because screen y grows downwards: the top edge gives 1, the bottom edge -1.
  outY = -(2.0f * (mouseY - y) / h - 1.0f);
}
